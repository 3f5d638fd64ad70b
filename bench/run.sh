#!/bin/sh
# Runs every benchmark of a build; each prints its figures side by side and
# exits non-zero when it misses its target.
# Usage: bench/run.sh BUILD_DIR
set -u
build=$1
here=$(cd "$(dirname "$0")" && pwd)
status=0
for script in "$here"/*/run.sh; do
  [ -x "$script" ] || continue
  echo "== $(basename "$(dirname "$script")")"
  "$script" "$build" || status=1
done
exit $status
