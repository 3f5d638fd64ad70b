#!/bin/sh
# kvarel-check's exit codes: 0 loads, 1 broken, 2 unopenable file or bad arguments.
check="$1"
demo="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf 'Intro\r\n.\r\n.\r\nT\r\n1x\r\n' > "$tmp/broken.tst"
fail=0
expect() {
  want=$1; shift
  "$@" > "$tmp/out" 2>&1
  got=$?
  if [ "$got" != "$want" ]; then echo "expected $want, got $got: $*"; cat "$tmp/out"; fail=1; fi
}
expect 0 "$check" "$demo"
expect 0 "$check" --json --seed 3 "$demo"
expect 1 "$check" "$tmp/broken.tst"
expect 1 "$check" --json "$tmp/broken.tst"
expect 2 "$check" "$tmp/missing.tst"
expect 2 "$check"
expect 2 "$check" --seed x "$demo"
expect 2 "$check" --bogus "$demo"
expect 0 "$check" --help
"$check" --json "$tmp/broken.tst" | grep -q '"ok":false,"error":"Invalid numeric input"' || { echo "json error missing"; fail=1; }
exit $fail
