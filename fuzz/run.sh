#!/bin/sh
# Runs every libFuzzer target of a fuzz build for a while on its seed corpus.
# Usage: fuzz/run.sh BUILD_DIR [SECONDS_PER_TARGET] [SECONDS_FOR_LOADTEST]
# A target X_fuzzer takes its seeds from fuzz/*/corpus/X/; new inputs go to a
# scratch copy, so the committed corpus stays small.
set -eu
build=$1
seconds=${2:-30}
loadtest_seconds=${3:-60}
here=$(cd "$(dirname "$0")" && pwd)
# Only leaks shown to be the libraries' own are suppressed.
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Runs one target; its report goes to NAME.out, and NAME.failed marks a failure.
run_one() {
  target=$1
  name=$(basename "$target" _fuzzer)
  seeds=$(ls -d "$here"/*/corpus/"$name" 2>/dev/null | head -n 1)
  mkdir -p "$scratch/$name"
  [ -n "$seeds" ] && cp "$seeds"/* "$scratch/$name/" 2>/dev/null || true
  time=$seconds
  [ "$name" = loadtest ] && time=$loadtest_seconds
  echo "== $name: $time s"
  if ! "$target" -max_total_time="$time" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$scratch/$name-" "$scratch/$name" > "$scratch/$name.log" 2>&1; then
    tail -n 60 "$scratch/$name.log"
    touch "$scratch/$name.failed"
  else
    grep -E "stat::number_of_executed_units|Done" "$scratch/$name.log" | head -n 2
  fi
}

# As many targets at once as there are processors: each still gets its time.
jobs=$(nproc)
running=0
for target in "$build"/bin/*_fuzzer; do
  [ -x "$target" ] || continue
  run_one "$target" > "$scratch/$(basename "$target" _fuzzer).out" 2>&1 &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait
    running=0
  fi
done
wait
status=0
for target in "$build"/bin/*_fuzzer; do
  [ -x "$target" ] || continue
  name=$(basename "$target" _fuzzer)
  cat "$scratch/$name.out"
  [ -e "$scratch/$name.failed" ] && status=1
done
exit $status
