// Writes the small sample pictures of the tests into a folder, one per format:
// the seeds of the picture fuzzers.
#include <iostream>

#include "picture_samples.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_picture_samples FOLDER\n";
    return 2;
  }
  using namespace pictures_testing;
  const std::string folder = argv[1];
  WriteFile(folder + "/sample.bmp", BmpBytes(16, 12));
  WriteFile(folder + "/sample.ico", IcoBytes(16, 16));
  WriteFile(folder + "/sample.jpg", JpegBytes(24, 16));
  WriteFile(folder + "/sample-grey.jpg", JpegBytes(16, 8, JpegKind::kGrey));
  WriteFile(folder + "/sample-cmyk.jpg", JpegBytes(16, 8, JpegKind::kCmyk));
  WriteFile(folder + "/sample-progressive.jpg", JpegBytes(24, 16, JpegKind::kProgressive));
  WriteFile(folder + "/sample.wmf", WmfBytes(40, 30));
  WriteFile(folder + "/sample.emf", EmfBytes(40, 30));
  WriteFile(folder + "/text-russian.wmf", WmfWithText(120, 40, "\xCF\xF0\xE8\xE2\xE5\xF2", 204));
  WriteFile(folder + "/text-latin.wmf", WmfWithText(120, 40, "Hello", 0));
  WriteFile(folder + "/polygon-bitmap.wmf", WmfWithPolygonAndBitmap(40, 30));
  WriteFile(folder + "/text.emf", EmfWithText(120, 40, u"\u041F\u0440\u0438\u0432\u0435\u0442"));
  WriteFile(folder + "/path-bitmap.emf", EmfWithPathAndBitmap(40, 30));
  return 0;
}
