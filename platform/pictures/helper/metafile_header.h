#pragma once
// What is checked of a metafile before a library sees it: plainly broken files
// are refused before the converter trusts their sizes. Internal to the picture
// helper.
#include <string_view>

#include "platform/pictures/picture_limits.h"

namespace platform {

// Both throw EPictureFormatError.
void CheckWmf(std::string_view bytes);
// The picture's size from its header.
PictureSize CheckEmf(std::string_view bytes);

}  // namespace platform
