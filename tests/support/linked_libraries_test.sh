#!/bin/sh
# Which libraries programs load, as ldd reports them.
# Usage: linked_libraries_test.sh without|with "LIBRARY..." PROGRAM...
#   without: no PROGRAM loads any LIBRARY (libQt6Gui, libjpeg, ...)
#   with:    every PROGRAM loads every LIBRARY, so a list of the first kind
#            still names what it should
set -u
mode=$1
libraries=$2
shift 2
status=0
for program in "$@"; do
  loaded=$(ldd "$program")
  for library in $libraries; do
    if echo "$loaded" | grep -q "$library[-.]"; then found=yes; else found=no; fi
    if [ "$mode" = without ] && [ $found = yes ]; then
      echo "$(basename "$program") loads $library"
      status=1
    elif [ "$mode" = with ] && [ $found = no ]; then
      echo "$(basename "$program") does not load $library"
      status=1
    fi
  done
done
exit $status
