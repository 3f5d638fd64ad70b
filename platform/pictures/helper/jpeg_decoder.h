#pragma once
// JPEG pictures through libjpeg's decompression interface. Internal to the
// picture helper.
#include <string_view>

#include "platform/pictures/picture.h"

namespace platform {

// With a box hint, the picture is decoded at the scale JpegScaleEighths picks;
// width and height stay the picture's own. Throws EPictureFormatError.
LoadedPicture DecodeJpeg(std::string_view bytes, int hintWidth, int hintHeight);

// The smallest N of libjpeg's N/8 scales whose output (each side rounded up)
// still covers the picture shrunk, never enlarged, into the box; 8 without a box.
int JpegScaleEighths(int width, int height, int hintWidth, int hintHeight);

}  // namespace platform
