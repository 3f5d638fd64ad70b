#!/bin/sh
# Showing a large JPEG in the question box: ours against the plain path and
# Qt's scaled reading, and the peak memory of showing 50 in turn.
# Usage: bench/pictures/run.sh BUILD_DIR
exec "$1/bin/bench_pictures"
