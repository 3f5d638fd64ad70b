// Bitmaps and icons through our header check and Qt's readers, as the picture
// helper decodes them; each input is tried as both.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  picture_fuzz::StartOffscreenQt();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  picture_fuzz::Draw(platform::PictureFormat::Bmp, data, size, {});
  picture_fuzz::Draw(platform::PictureFormat::Ico, data, size, {97, 61});
  return 0;
}
