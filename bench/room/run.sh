#!/bin/sh
# The live room's polls and page on a day's share of 1,000 records, beside a
# plain walk of the same folders and a plain atomic write of as many bytes
# (bench_room; its targets there). In the build folder, on the machine's disk.
# Usage: bench/room/run.sh BUILD_DIR
build=$(cd "$1" && pwd)
work="$build/bench-room"
rm -rf "$work" && mkdir -p "$work" || exit 1
trap 'rm -rf "$work"' EXIT
"$build/bin/bench_room" "$work"
