// Bitmaps and icons through Qt's readers; each input is tried as both.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  picture_fuzz::StartOffscreenQt();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  picture_fuzz::Load("bmp", data, size);
  picture_fuzz::Load("ico", data, size);
  return 0;
}
