// Enhanced metafiles through libemf2svg in a child process, then QtSvg.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  picture_fuzz::StartOffscreenQt();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  picture_fuzz::Load("emf", data, size);
  return 0;
}
