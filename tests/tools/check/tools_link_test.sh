#!/bin/sh
# The command-line tools run without a display: they link neither Qt Widgets
# nor Qt Gui nor any picture decoder.
# Usage: tools_link_test.sh TOOL...
status=0
for tool in "$@"; do
  found=$(ldd "$tool" | grep -Eo 'lib(Qt6Widgets|Qt6Gui|Qt6Svg|jpeg|wmf[a-z-]*|emf2svg)[^ ]*' | sort -u)
  if [ -n "$found" ]; then
    echo "$(basename "$tool") links: $found"
    status=1
  fi
done
exit $status
