#pragma once
// A bank's picture made one the program shows: JPEG and BMP kept as they are,
// any other picture Qt reads (PNG, GIF, ...) converted to BMP without visible
// loss. The format is told by the bytes, not by the name.
#include "fitting.h"

namespace import {

PreparedPicture PreparePicture(const SourcePicture& picture, const std::string& stem);

}  // namespace import
