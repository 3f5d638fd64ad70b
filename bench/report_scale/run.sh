#!/bin/sh
# kvarel-results on a school's years of records (measure.py says what and its
# targets), in a temporary folder. In CI at 2,000 and 10,000 records, which
# two cores make and measure in about two minutes, most of them drawing the
# printed sheets' pages; --full at 20,000 and 100,000, a school's few years,
# which takes about a quarter of an hour on a developer's machine.
# Usage: bench/report_scale/run.sh BUILD_DIR [--full]
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
small=2000 large=10000
[ "${2:-}" = "--full" ] && small=20000 large=100000
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
python3 -u "$here/measure.py" "$build/bin/kvarel-results" "$build/bin/bench_report_scale_floor" \
  "$build/bin/bench_report_scale_peak" "$work" $small $large
