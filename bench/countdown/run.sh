#!/bin/sh
exec /usr/bin/python3 "$(dirname "$0")/countdown_bench.py" "$1/bin/kvarel" 60
