// Writes the small sample pictures of the tests into a folder: the seeds of the
// picture fuzzers, one for each kind of record or header the decoders know.
#include <iostream>

#include "tests/support/picture_samples.h"

// Takes the folder as its one argument and returns 2 with a usage line otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_picture_samples FOLDER\n";
    return 2;
  }
  using namespace pictures_testing;
  const std::string folder = argv[1];
  const auto write = [&folder](const std::string& name, const std::string& bytes) {
    WriteFile(folder + "/" + name, bytes);
  };
  write("sample.bmp", BmpBytes(16, 12));
  // A layout gives the header's size, the bits a pixel, the compression and whether rows run
  // top-down: {40, 8, 1} is an info header with RLE8, and compression 3 means bit fields. What is
  // left out keeps its default.
  const struct {
    const char* name;
    BmpLayout layout;
  } bitmaps[] = {
      {"os2-1bit", {12, 1}},          {"os2-4bit", {12, 4}},         {"os2-8bit", {12, 8}},
      {"os2-24bit", {12, 24}},        {"info-1bit", {40, 1}},        {"info-4bit", {40, 4}},
      {"info-8bit", {40, 8}},         {"info-16bit", {40, 16}},      {"info-32bit", {40, 32}},
      {"info-rle8", {40, 8, 1}},      {"info-rle4", {40, 4, 2}},     {"info-fields16", {40, 16, 3}},
      {"info-fields32", {40, 32, 3}}, {"info-top-down", {40, 24, 0, true}}, {"v2-fields32", {52, 32, 3}},
      {"v3-fields32", {56, 32, 3}},   {"os2v2-8bit", {64, 8}},       {"v4-fields32", {108, 32, 3}},
      {"v5-24bit", {124, 24}},        {"v5-fields16", {124, 16, 3}},
  };
  for (const auto& bitmap : bitmaps) write(std::string(bitmap.name) + ".bmp", BitmapBytes(8, 4, bitmap.layout));
  write("icon-32bit.ico", IcoBytes(8, 8, {40, 32}));  // Qt leaves bytes of its own icons unset
  write("icon-1bit.ico", IcoBytes(8, 8, {40, 1}));
  write("icon-4bit.ico", IcoBytes(8, 8, {40, 4}));
  write("icon-8bit.ico", IcoBytes(8, 8, {40, 8}));
  write("icon-24bit.ico", IcoBytes(8, 8, {40, 24}));
  // The last argument makes it a cursor, which shares the icon's container.
  write("cursor-32bit.ico", IcoBytes(8, 8, {40, 32}, true));
  // An icon's entry can hold a whole PNG in place of a bitmap, which takes a decoder down another
  // path.
  write("icon-png.ico", IcoWithPngBytes(8, 8));
  write("sample.jpg", JpegBytes(24, 16));
  write("sample-grey.jpg", JpegBytes(16, 8, JpegKind::kGrey));
  write("sample-cmyk.jpg", JpegBytes(16, 8, JpegKind::kCmyk));
  write("sample-progressive.jpg", JpegBytes(24, 16, JpegKind::kProgressive));
  write("sample-arithmetic.jpg", JpegBytes(24, 16, JpegKind::kArithmetic));
  write("sample-restarts.jpg", JpegBytes(24, 16, JpegKind::kRestartMarkers));
  write("sample-full-chroma.jpg", JpegBytes(24, 16, JpegKind::kFullChroma));
  write("sample-markers.jpg", JpegBytes(24, 16, JpegKind::kMarkers));
  // A decoder goes over the picture again for each scan, so the work grows with the scans while
  // the picture stays at 16 x 16.
  write("sample-many-scans.jpg", ManyScansJpegBytes(16, 16, 120));
  // Hostile ones: a few bytes claiming a huge picture.
  write("rle4-claiming.bmp", RunLengthBitmapClaiming(14000, 14000, 2));
  // 14000 x 14000 is 196 million pixels, or 784 MB at four bytes each, if a decoder allocated on
  // the header's word.
  write("rle8-top-down-claiming.bmp", RunLengthBitmapClaiming(14000, 14000, 1, true));
  write("rows-claiming.bmp", BitmapClaimingRows(600, 600, 1));
  write("icon-claiming.ico", IcoClaiming(14000, 14000));
  // The coefficients of a progressive picture must be held until its last scan, so the claimed
  // size costs memory that decoding a baseline picture row by row does not.
  write("progressive-claiming.jpg", JpegClaiming(13000, 13000, JpegKind::kProgressive));
  write("baseline-claiming.jpg", JpegClaiming(1600, 1600, JpegKind::kColour));
  write("sample.wmf", WmfBytes(40, 30));
  write("sample.emf", EmfBytes(40, 30));
  // Text in a WMF is bytes whose meaning hangs on the font's character set, 204 for Russian and 0
  // for Western; the EMF text below is UTF-16 and needs none.
  write("text-russian.wmf", WmfWithText(120, 40, "\xCF\xF0\xE8\xE2\xE5\xF2", 204));
  write("text-latin.wmf", WmfWithText(120, 40, "Hello", 0));
  write("polygon-bitmap.wmf", WmfWithPolygonAndBitmap(40, 30));
  write("text.emf", EmfWithText(120, 40, u"\u041F\u0440\u0438\u0432\u0435\u0442"));
  write("path-bitmap.emf", EmfWithPathAndBitmap(40, 30));
  return 0;
}
