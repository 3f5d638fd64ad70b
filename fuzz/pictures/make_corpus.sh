#!/bin/sh
# Writes the picture fuzzers' seeds: the tests' small sample pictures.
# Usage: fuzz/pictures/make_corpus.sh BUILD_DIR (a build with the tests)
set -eu
build=$1
here=$(cd "$(dirname "$0")" && pwd)
samples=$(mktemp -d)
trap 'rm -rf "$samples"' EXIT
"$build/bin/make_picture_samples" "$samples"
for family in jpeg bmp_ico wmf emf; do
  rm -rf "$here/corpus/picture_$family"
  mkdir -p "$here/corpus/picture_$family"
done
cp "$samples"/*.jpg "$here/corpus/picture_jpeg/"
cp "$samples/sample.bmp" "$samples/sample.ico" "$here/corpus/picture_bmp_ico/"
cp "$samples/sample.wmf" "$here/corpus/picture_wmf/"
cp "$samples/sample.emf" "$here/corpus/picture_emf/"
