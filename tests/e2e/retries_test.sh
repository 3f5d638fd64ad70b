#!/bin/sh
# Only end-to-end tests get a second try, and each that passed only on it is
# named at the end: the test runner is run on a small project with a test of
# each kind that fails once and then passes, an end-to-end test that always
# passes and one that always fails, and on the real build's labels, which must
# mark exactly the tests of the real program in a real X window.
# Usage: retries_test.sh SOURCE_DIR BUILD_DIR
set -u
source=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/flaky.sh" <<'SCRIPT'
# Fails on its first run, passes on the next.
runs=$(cat "$1.runs" 2>/dev/null || echo 0)
echo $((runs + 1)) > "$1.runs"
[ "$runs" -ge 1 ]
SCRIPT
cat > "$work/CMakeLists.txt" <<'PROJECT'
cmake_minimum_required(VERSION 3.25)
project(retries NONE)
enable_testing()
add_test(NAME flaky_unit COMMAND sh ${CMAKE_SOURCE_DIR}/flaky.sh unit)
add_test(NAME e2e_flaky COMMAND sh ${CMAKE_SOURCE_DIR}/flaky.sh e2e)
add_test(NAME e2e_steady COMMAND true)
add_test(NAME e2e_broken COMMAND false)
set_tests_properties(e2e_flaky e2e_steady e2e_broken PROPERTIES LABELS e2e)
PROJECT
cmake -S "$work" -B "$work/build" -G Ninja > /dev/null || exit 1
fail=0
if "$source/scripts/run-tests.sh" "$work/build" > "$work/log" 2>&1; then
  echo "a failed test other than end-to-end went unreported"
  fail=1
fi
[ "$(cat "$work/build/unit.runs")" = 1 ] || { echo "a test other than end-to-end got a second try"; fail=1; }
[ "$(cat "$work/build/e2e.runs")" = 2 ] || { echo "an end-to-end test got no second try"; fail=1; }
named=$(sed -n 's/^== passed only on a second try: //p' "$work/log")
[ "$named" = "e2e_flaky " ] || { echo "named as passed only on a second try: [$named]"; fail=1; }
[ "$(cat "$work/build/Testing/second-tries")" = e2e_flaky ] || { echo "second tries not kept in the build"; fail=1; }
names() { sed -n 's/^ *Test *#[0-9]*: *//p' | sort; }
labelled=$(cd "$build" && ctest -N -L e2e | names)
real_window=$(cd "$build" && ctest -N | names | grep '^e2e_')
if [ -z "$labelled" ] || [ "$labelled" != "$real_window" ]; then
  echo "labelled e2e: $labelled"
  echo "end-to-end tests: $real_window"
  fail=1
fi
[ $fail = 0 ] || cat "$work/log"
exit $fail
