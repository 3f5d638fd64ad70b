#pragma once
// The picture helper's work, bytes in and pixels out: a metafile converted to
// SVG by its library, made safe, and drawn at the size its box needs. Runs in
// the helper's process only (and in its fuzz target).
#include <QImage>
#include <string>
#include <string_view>

#include "platform/pictures/metafile_header.h"

namespace platform {

struct DrawnMetafile {
  PictureSize size;  // the metafile's own
  QImage image;      // DrawingSize(size, box)
};

// format is "wmf" or "emf". Throws EPictureFormatError.
DrawnMetafile DrawMetafile(std::string_view format, std::string_view bytes, PictureSize box);

// The second half of it: a converter's SVG made safe and drawn so that size (or
// without one, the SVG's own) fills DrawingSize(size, box).
DrawnMetafile DrawConvertedSvg(std::string_view svg, PictureSize size, PictureSize box);

}  // namespace platform
