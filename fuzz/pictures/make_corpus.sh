#!/bin/sh
# Writes the picture fuzzers' seeds: the tests' small sample pictures, with
# metafiles of text, paths and polygons, and bitmaps, and the picture helper's
# answers for a few of them.
# Usage: fuzz/pictures/make_corpus.sh BUILD_DIR [CORPUS_DIR] (a build with the
# tests; the corpus folder defaults to the committed one)
set -eu
build=$1
here=$(cd "$(dirname "$0")" && pwd)
corpus=${2:-$here/corpus}
samples=$(mktemp -d)
trap 'rm -rf "$samples"' EXIT
"$build/bin/make_picture_samples" "$samples"
for family in jpeg bmp_ico wmf emf helper answer; do
  rm -rf "$corpus/picture_$family"
  mkdir -p "$corpus/picture_$family"
done
cp "$samples"/*.jpg "$corpus/picture_jpeg/"
cp "$samples"/*.bmp "$samples"/*.ico "$corpus/picture_bmp_ico/"
cp "$samples"/*.wmf "$corpus/picture_wmf/"
cp "$samples"/*.emf "$corpus/picture_emf/"
# The window reads back what the helper answers: pictures with and without a
# box, and a refusal.
answer=$corpus/picture_answer
"$build/bin/kvarel-picture-helper" bmp 0 0 < "$samples/sample.bmp" > "$answer/bitmap-unboxed"
"$build/bin/kvarel-picture-helper" jpg 16 12 < "$samples/sample.jpg" > "$answer/jpeg-boxed"
"$build/bin/kvarel-picture-helper" bmp 16 12 < "$samples/rle4-claiming.bmp" > "$answer/refusal"
# The helper's own part starts from the converters' SVG: the shapes libwmf and
# libemf2svg write, with text, paths, an embedded bitmap, and the markup a
# metafile's text could slip in.
helper=$corpus/picture_helper
png=iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP4z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==
cat > "$helper/wmf-text.svg" <<SVG
<?xml version="1.0" standalone="no"?>
<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 20001102//EN" "http://www.w3.org/TR/2000/CR-SVG-20001102/DTD/svg-20001102.dtd">
<svg width="120" height="40" xmlns:sodipodi="http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd">
<rect x="0" y="0" width="60" height="40" style="fill-opacity:1.0; fill-rule:evenodd; fill:red; stroke:none" />
<text x="0" y="0" style="font-family:Helvetica; font-weight:bold; font-size:20; fill:black" transform="matrix(1 0 0 1 15 30)">Привет &amp; &lt;b&gt;</text>
</svg>
SVG
cat > "$helper/emf-path-bitmap.svg" <<SVG
<?xml version="1.0"  encoding="UTF-8" standalone="no"?>
<svg version="1.1" xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="40" height="30">
<defs><clipPath id="clip-1"><rect x="0" y="0" width="40" height="30"/></clipPath></defs>
<g transform="translate(-0.0000, -0.0000)" clip-path="url(#clip-1)">
<path d="M 0 30 L 20 0 L 40 30 Z" fill="#0000FF" fill-rule="evenodd" stroke="none"/>
<image width="20" height="15" x="0" y="0" preserveAspectRatio="none" xlink:href="data:image/png;base64,$png"/>
<text font-family="Arial" fill="#000000" x="5" y="20" font-size="12"><![CDATA[Привет]]></text>
</g>
</svg>
SVG
cat > "$helper/injected.svg" <<SVG
<?xml version="1.0"  encoding="UTF-8" standalone="no"?>
<svg version="1.1" xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="40" height="30">
<g id="g"><text x="1" y="20"><![CDATA[]]></text><image width="9" height="9" xlink:href="/etc/passwd"/><use xlink:href="#g"/>
<rect width="9" height="9" style="fill:url(file:///etc/passwd)"/><text><![CDATA[]]></text></g>
</svg>
SVG
