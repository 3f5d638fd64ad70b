#!/bin/sh
# The layering of the program proper, as its includes show it: only platform/
# includes Qt's headers, the other folders speak the program's own vocabulary
# through it; and the record's wing (records/) takes what it records as
# values, so it includes nothing of the run, the window, the test's bank or
# the start-up.
# Usage: layering_test.sh SOURCE_DIR
set -u
cd "$1" || exit 1
status=0
qt='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Q[A-Za-z]+|Qt[A-Za-z]+/|q[a-z]+\.h)'
found=$(grep -rlE "$qt" --include='*.cpp' --include='*.h' app testdata run window records assets)
if [ -n "$found" ]; then
  echo "Qt headers included outside platform/:"
  echo "$found"
  status=1
fi
# A pattern that no longer matches Qt's includes would find nothing anywhere.
grep -rqE "$qt" --include='*.cpp' platform || { echo "no Qt include found in platform/ either"; status=1; }
found=$(grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(run|window|testdata|app)/' --include='*.cpp' --include='*.h' records)
if [ -n "$found" ]; then
  echo "records/ includes the run, the window, the bank or the start-up:"
  echo "$found"
  status=1
fi
exit $status
