#!/bin/sh
# Runs the tests of one build folder: all but the end-to-end tests side by
# side, then those one at a time. Only a real X window may hiccup on a busy
# machine, so only they get a second try; each that needed one is named at the
# end, and in BUILD_DIR/Testing/second-tries, so that a flaky one cannot hide.
# Usage: scripts/run-tests.sh BUILD_DIR
set -u
cd "$1"
status=0
ctest --output-on-failure -j "$(nproc)" --label-exclude e2e || status=1
echo "== end-to-end tests"
log=Testing/end-to-end.log
mkdir -p Testing
rm -f "$log.failed"
{ ctest --output-on-failure --label-regex e2e --repeat until-pass:2 2>&1 || touch "$log.failed"; } | tee "$log"
[ ! -e "$log.failed" ] || status=1
# ctest's own line for each try: "  1/5 Test  #3: NAME ....   Passed   1.0 sec".
tries() { sed -n 's/^ *\([0-9]*\/[0-9]* \)\{0,1\}Test *#[0-9]*: \([^ ]*\) .*'"$1"'.*/\2/p' "$log" | sort -u; }
tries '\*\*\*' > Testing/failed-tries
tries ' Passed ' | comm -12 - Testing/failed-tries > Testing/second-tries
if [ -s Testing/second-tries ]; then
  echo "== passed only on a second try: $(tr '\n' ' ' < Testing/second-tries)"
fi
rm -f Testing/failed-tries "$log.failed"
exit $status
