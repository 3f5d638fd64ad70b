#pragma once
// Small pictures of every format the loader reads, made in memory: the left
// half red, the right half blue, so that a decoder that swaps colour channels
// or misplaces the drawing shows it.
#include <string>

namespace pictures_testing {

enum class JpegKind { kColour, kGrey, kCmyk, kProgressive };

std::string BmpBytes(int width, int height);
std::string IcoBytes(int width, int height);
std::string JpegBytes(int width, int height, JpegKind kind = JpegKind::kColour);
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

void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace pictures_testing
