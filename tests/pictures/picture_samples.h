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
// A progressive JPEG whose last scan comes again and again, scans in all: each
// repeat costs a pass over every block of the picture.
std::string ManyScansJpegBytes(int width, int height, int scans);
// A placeable metafile of 96 units per inch: one unit is one pixel.
std::string WmfBytes(int width, int height);
std::string EmfBytes(int width, int height);

void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace pictures_testing
