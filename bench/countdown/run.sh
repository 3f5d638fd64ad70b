#!/bin/sh
build=$(cd "$1" && pwd)
exec /usr/bin/python3 "$(dirname "$0")/countdown_bench.py" "$build/bin/kvarel" 60
