#!/bin/sh
# Runs the tests of one build folder: all but the end-to-end tests side by
# side, then those one at a time. Only a real X window may hiccup on a busy
# machine, so only they get a second try.
# Usage: scripts/run-tests.sh BUILD_DIR
set -u
cd "$1"
status=0
ctest --output-on-failure -j "$(nproc)" --label-exclude e2e || status=1
echo "== end-to-end tests"
ctest --output-on-failure --label-regex e2e --repeat until-pass:2 || status=1
exit $status
