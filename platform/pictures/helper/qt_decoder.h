#pragma once
// Bitmaps and icons through Qt's image readers. Internal to the picture helper.
#include <string_view>

#include "platform/pictures/picture.h"

namespace platform {

// Reads bytes as the format named ("bmp", "ico"), never guessing from the
// content; a bitmap's header is checked first (CheckBmp). Throws
// EPictureFormatError.
LoadedPicture DecodeWithQt(std::string_view bytes, const char* format);

// Loads Qt's reader for the format, plugin and all, before any picture is
// read, so that reading one opens no file.
void PrepareQtDecoder(const char* format);

}  // namespace platform
