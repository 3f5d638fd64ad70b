#!/bin/sh
# The committed seeds of the JPEG and bitmap/icon fuzzers are the ones
# make_picture_samples writes today: a new kind of sample reaches the fuzzers.
# Usage: fuzz_seeds_test.sh SOURCE_DIR BUILD_DIR
set -eu
source=$1
build=$2
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
"$source/fuzz/pictures/make_corpus.sh" "$build" "$fresh"
status=0
for family in picture_jpeg picture_bmp_ico; do
  diff -r "$fresh/$family" "$source/fuzz/pictures/corpus/$family" || status=1
done
[ $status -eq 0 ] || echo "run fuzz/pictures/make_corpus.sh $build and commit the seeds"
exit $status
