#!/bin/sh
# The demo test, its pictures and the program's built-in pictures are made by
# the scripts in scripts/draw: drawn again from another folder, they must come
# out byte for byte as committed.
# Usage: draw_test.sh SOURCE_DIR
set -eu
source=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/image" "$work/assets"
cd "$work"
/usr/bin/python3 "$source/scripts/draw/draw_demo_pictures.py" "$work/image"
/usr/bin/python3 "$source/scripts/draw/draw_assets.py" "$work/assets"
/usr/bin/python3 "$source/scripts/draw/make_demo_test.py" "$work/Test.tst"
fail=0
same() {
  cmp -s "$1" "$2" || { echo "differs from what its script draws: $1"; fail=1; }
}
for drawn in "$work"/image/*; do same "$source/examples/demo/image/${drawn##*/}" "$drawn"; done
[ "$(ls "$source/examples/demo/image" | wc -l)" -eq "$(ls "$work/image" | wc -l)" ] ||
  { echo "examples/demo/image holds pictures no script draws"; fail=1; }
same "$source/assets/emblem.bmp" "$work/assets/emblem.bmp"
same "$source/assets/exit_glyph.bmp" "$work/assets/exit_glyph.bmp"
same "$source/examples/demo/Test.tst" "$work/Test.tst"
exit $fail
