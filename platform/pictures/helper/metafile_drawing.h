#pragma once
// The picture helper's metafiles: converted to SVG by their library, made safe,
// and drawn at the size their box needs. Runs in the helper's process only
// (and in its fuzz target).
#include <string_view>

#include "platform/pictures/helper/picture_drawing.h"

namespace platform {

// format is Wmf or Emf. Throws EPictureFormatError.
DrawnPicture DrawMetafile(PictureFormat format, std::string_view bytes, PictureSize box);

// The second half of it: a converter's SVG made safe and drawn so that size (or
// without one, the SVG's own) fills DrawingSize(size, box).
DrawnPicture DrawConvertedSvg(std::string_view svg, PictureSize size, PictureSize box);

}  // namespace platform
