#!/bin/sh
# Hostile pictures shown in the question box in turn: the time each takes to
# appear or be refused, and the peak memory of the process that shows them.
# Usage: bench/hostile_pictures/run.sh BUILD_DIR
exec "$1/bin/bench_hostile_pictures"
