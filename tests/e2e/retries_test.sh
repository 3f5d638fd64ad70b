#!/bin/sh
# The test script gives a second try to the end-to-end tests only: every ctest
# call that repeats selects them by their label, the other call leaves them
# out, and the label is on exactly the tests of the real program in a real X
# window.
# Usage: retries_test.sh TEST_SCRIPT BUILD_DIR
script=$1
build=$2
fail=0
if grep -- '--repeat' "$script" | grep -v -- '--label-regex e2e'; then
  echo "a second try for tests that are not end-to-end"
  fail=1
fi
grep -q -- '--label-exclude e2e' "$script" || { echo "no ctest call leaves the end-to-end tests out"; fail=1; }
names() { sed -n 's/^ *Test *#[0-9]*: *//p' | sort; }
labelled=$(cd "$build" && ctest -N -L e2e | names)
real_window=$(cd "$build" && ctest -N | names | grep '^e2e_')
if [ -z "$labelled" ] || [ "$labelled" != "$real_window" ]; then
  echo "labelled e2e: $labelled"
  echo "end-to-end tests: $real_window"
  fail=1
fi
exit $fail
