#!/bin/sh
# Writes the picture fuzzers' seeds: the tests' small sample pictures, with
# metafiles of text, paths and polygons, and bitmaps.
# Usage: fuzz/pictures/make_corpus.sh BUILD_DIR (a build with the tests)
set -eu
build=$1
here=$(cd "$(dirname "$0")" && pwd)
samples=$(mktemp -d)
trap 'rm -rf "$samples"' EXIT
"$build/bin/make_picture_samples" "$samples"
for family in jpeg bmp_ico wmf emf helper; do
  rm -rf "$here/corpus/picture_$family"
  mkdir -p "$here/corpus/picture_$family"
done
cp "$samples"/*.jpg "$here/corpus/picture_jpeg/"
cp "$samples/sample.bmp" "$samples/sample.ico" "$here/corpus/picture_bmp_ico/"
cp "$samples"/*.wmf "$here/corpus/picture_wmf/"
cp "$samples"/*.emf "$here/corpus/picture_emf/"
# The helper's target reads a format byte first: "0" (even) for WMF, "1" (odd) for EMF.
for file in "$samples"/*.wmf; do
  { printf '0'; cat "$file"; } > "$here/corpus/picture_helper/$(basename "$file")"
done
for file in "$samples"/*.emf; do
  { printf '1'; cat "$file"; } > "$here/corpus/picture_helper/$(basename "$file")"
done
