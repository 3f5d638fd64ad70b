#!/bin/sh
# Runs every benchmark of a build; each prints its figures side by side and
# exits non-zero when it misses its target. A miss is measured once more before
# it counts, since a shared machine can be busy for a moment.
# Usage: bench/run.sh BUILD_DIR
set -u
build=$1
here=$(cd "$(dirname "$0")" && pwd)
status=0
for script in "$here"/*/run.sh; do
  [ -x "$script" ] || continue
  name=$(basename "$(dirname "$script")")
  echo "== $name"
  if ! "$script" "$build"; then
    echo "== $name missed its target; measuring again"
    "$script" "$build" || status=1
  fi
done
exit $status
