// JPEG through libjpeg, in full and scaled down for a box.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  picture_fuzz::StartOffscreenQt();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  picture_fuzz::Load("jpg", data, size);
  picture_fuzz::Load("jpeg", data, size, 97, 61);
  return 0;
}
