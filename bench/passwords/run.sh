#!/bin/sh
# Checking a refused password against the whole list must take at most half a second.
build=$(cd "$1" && pwd)
out=$("$build/bin/bench_passwords" --benchmark_format=csv 2> /dev/null) || exit 1
echo "$out" | grep -E '^name|BM_'
echo "$out" | awk -F, '/BM_RefusedAgainstWholeList/ {
  ms = $3 + 0
  printf "refused password against the whole list: %.1f ms (target <= 500 ms)\n", ms
  exit (ms <= 500 ? 0 : 1)
}'
