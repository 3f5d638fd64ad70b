#!/bin/sh
# The window's process loads none of the decoders' libraries, libjpeg and the
# metafile libraries: only the picture helper does.
# Usage: linked_libraries_test.sh KVAREL PICTURE_HELPER
set -u
status=0
for library in libjpeg libwmf libwmflite libemf2svg libuemf libQt6Svg; do
  if ldd "$1" | grep -q "$library[-.]"; then
    echo "kvarel loads $library"
    status=1
  fi
  if ! ldd "$2" | grep -q "$library[-.]"; then
    echo "the picture helper does not load $library: is the list above still right?"
    status=1
  fi
done
exit $status
