#pragma once
// What is checked of a bitmap before Qt reads it. Qt allocates the whole
// picture that the header declares before it reads a row, so a header whose
// size the data after it could never fill is refused first. Internal to the
// picture helper.
#include <string_view>

#include "platform/pictures/picture_limits.h"

namespace platform {

// The bitmap's size from its header. Throws EPictureFormatError for a header
// cut short or of no kind Qt reads, a size beyond the limits, or pixel data too
// short for the size: uncompressed rows must all be there (the last one may go
// without its padding); run-length data needs at least an end-of-line marker
// for each row and two bytes for every 255 pixels, its longest run.
PictureSize CheckBmp(std::string_view bytes);

}  // namespace platform
