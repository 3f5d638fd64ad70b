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
  return 0;
}
