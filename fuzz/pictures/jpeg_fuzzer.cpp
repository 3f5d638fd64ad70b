// JPEG through libjpeg, as the picture helper decodes it: without a box and
// scaled down for one.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  picture_fuzz::StartOffscreenQt();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  picture_fuzz::Draw(platform::PictureFormat::Jpeg, data, size, {});
  picture_fuzz::Draw(platform::PictureFormat::Jpeg, data, size, {97, 61});
  return 0;
}
