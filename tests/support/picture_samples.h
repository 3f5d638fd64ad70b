#pragma once
// Small pictures of every format the loader reads, made in memory: the left
// half red, the right half blue, so that a decoder that swaps colour channels
// or misplaces the drawing shows it.
#include <string>

namespace pictures_testing {

enum class JpegKind { kColour, kGrey, kCmyk, kProgressive, kArithmetic, kRestartMarkers, kFullChroma, kMarkers };

// As Qt writes them.
std::string BmpBytes(int width, int height);
std::string IcoBytes(int width, int height);

// A bitmap written field by field, in any of the format's variants.
struct BmpLayout {
  int headerBytes = 40;  // 12 (OS/2 1.x), 40, 52, 56, 64 (OS/2 2.x), 108 or 124
  int bitCount = 24;     // 1, 4, 8, 16, 24 or 32
  int compression = 0;   // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
  bool topDown = false;
};
std::string BitmapBytes(int width, int height, const BmpLayout& layout = {});
// An icon (or, with cursor, a cursor) whose one image is a bitmap of the layout
// with its transparency mask.
std::string IcoBytes(int width, int height, const BmpLayout& layout, bool cursor = false);
// An icon whose one image is a PNG.
std::string IcoWithPngBytes(int width, int height);
std::string JpegBytes(int width, int height, JpegKind kind = JpegKind::kColour);
// A progressive JPEG whose last scan comes again and again, scans in all: each
// repeat costs a pass over every block of the picture.
std::string ManyScansJpegBytes(int width, int height, int scans);
// A placeable metafile of 96 units per inch: one unit is one pixel.
std::string WmfBytes(int width, int height);
std::string EmfBytes(int width, int height);

// The same with more records: text in a font of the WMF character set given
// (204 is Russian, Windows-1251) or in UTF-16, many one-pixel rectangles, a
// path or polygon and a small bitmap.
std::string WmfWithText(int width, int height, const std::string& text, int charset);
std::string EmfWithText(int width, int height, const std::u16string& text);
std::string WmfWithRectangles(int width, int height, int count);
std::string WmfWithPolygonAndBitmap(int width, int height);
std::string EmfWithPathAndBitmap(int width, int height);

// Hostile pictures: a few bytes whose header claims a huge picture.
// A run-length bitmap (compression 1, RLE8, or 2, RLE4) of nothing but its
// end-of-bitmap marker.
std::string RunLengthBitmapClaiming(int width, int height, int compression, bool topDown = false);
// A bitmap of the layout whose header claims height rows, of which its data
// holds rowsHeld.
std::string BitmapClaimingRows(int width, int height, int rowsHeld, const BmpLayout& layout = {});
// A JPEG of 64 x 64 pixels whose frame header claims the size given.
std::string JpegClaiming(int width, int height, JpegKind kind);
// An icon whose one bitmap claims the size given (its directory says 8 x 8).
std::string IcoClaiming(int width, int height);

void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace pictures_testing
