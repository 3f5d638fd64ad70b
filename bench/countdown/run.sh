#!/bin/sh
# The countdown's processor time beside a bare ticking Qt window, and its
# seconds under load; a real X session each (tests/e2e).
# Usage: bench/countdown/run.sh BUILD_DIR
build=$(cd "$1" && pwd)
exec /usr/bin/python3 "$(dirname "$0")/countdown_bench.py" "$build/bin/kvarel" "$build/bin/bench_ticking_window" 20
