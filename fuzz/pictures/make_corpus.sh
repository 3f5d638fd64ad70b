#!/bin/sh
# Writes the picture fuzzers' seeds: the tests' small sample pictures.
# Usage: fuzz/pictures/make_corpus.sh BUILD_DIR [CORPUS_DIR] (a build with the
# tests; the corpus folder defaults to the committed one)
set -eu
build=$1
here=$(cd "$(dirname "$0")" && pwd)
corpus=${2:-$here/corpus}
samples=$(mktemp -d)
trap 'rm -rf "$samples"' EXIT
"$build/bin/make_picture_samples" "$samples"
for family in jpeg bmp_ico wmf emf; do
  rm -rf "$corpus/picture_$family"
  mkdir -p "$corpus/picture_$family"
done
cp "$samples"/*.jpg "$corpus/picture_jpeg/"
cp "$samples"/*.bmp "$samples"/*.ico "$corpus/picture_bmp_ico/"
cp "$samples/sample.wmf" "$corpus/picture_wmf/"
cp "$samples/sample.emf" "$corpus/picture_emf/"
