#!/bin/sh
# The look at a results folder after the operator's password, on a share of
# 100,000 records, beside a plain listing of the same folder (bench_share_look;
# its target there). In the build folder, on the machine's disk.
# Usage: bench/share_look/run.sh BUILD_DIR
build=$(cd "$1" && pwd)
work="$build/bench-share-look"
rm -rf "$work" && mkdir -p "$work" || exit 1
trap 'rm -rf "$work"' EXIT
"$build/bin/bench_share_look" "$work" "$build/bin/kvarel-share-copy"
