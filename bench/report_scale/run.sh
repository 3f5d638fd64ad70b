#!/bin/sh
# kvarel-results on a school's years of records (measure.py says what and its
# targets), in a temporary folder. In CI at 4,000 and 20,000 records, which
# two cores make and measure in about two minutes; --full at 20,000 and
# 100,000, a school's few years, for a developer's machine.
# Usage: bench/report_scale/run.sh BUILD_DIR [--full]
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
small=4000 large=20000
[ "${2:-}" = "--full" ] && small=20000 large=100000
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
python3 "$here/measure.py" "$build/bin/kvarel-results" "$build/bin/bench_report_scale_floor" \
  "$build/bin/bench_report_scale_peak" "$work" $small $large
