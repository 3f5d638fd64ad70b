#!/bin/sh
# A refused password costs the operator the longest wait: each check's median
# at most 1.25 x the hashes it may cost x one verification by libsodium alone,
# repetitions interleaved. The wait in ms is only reported: it is the
# machine's speed (the parameters keep it well under half a second).
# Usage: bench/passwords/run.sh BUILD_DIR
build=$(cd "$1" && pwd)
out=$("$build/bin/bench_passwords" --benchmark_format=csv --benchmark_repetitions=7 \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true 2> /dev/null) || exit 1
echo "$out" | grep -E '^name|_median'
echo "$out" | awk -F, '
NR == 1 {
  for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); if (h == "hashes") col = i }
  next
}
/_median/ {
  name = $1; gsub(/"/, "", name); sub(/\/.*/, "", name)
  ms[name] = $3 + 0; hashes[name] = $col + 0
}
function check(name, what) {
  ratio = ms[name] / (hashes[name] * one)
  met = hashes[name] > 0 && ratio <= 1.25
  printf "%s: %.1f ms = %.2f x %d verifications alone (target <= 1.25)  %s\n", what, ms[name], ratio,
         hashes[name], met ? "ok" : "MISSED"
  return met
}
END {
  one = ms["BM_VerifyOneAlone"]
  if (!col || one <= 0) { print "password bench: nothing measured"; exit 1 }
  printf "one verification alone: %.1f ms\n", one
  ok = check("BM_RefusedAgainstDefaultList", "refused against the default list")
  ok = check("BM_RefusedAgainstWorstList", "refused against the worst list") && ok
  printf "the operator waits %.0f ms for a refusal (reported)\n", ms["BM_RefusedAgainstDefaultList"]
  exit ok ? 0 : 1
}'
