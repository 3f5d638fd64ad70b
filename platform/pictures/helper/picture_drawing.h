#pragma once
// The picture helper's work, bytes in and pixels out: a picture of any of the
// formats decoded, or a metafile drawn, at the size its box needs. Runs in the
// helper's process only (and in the fuzz targets), under its limits.
#include <QImage>
#include <string_view>

#include "platform/pictures/picture_limits.h"
#include "platform/runtime/picture_formats.h"

namespace platform {

struct DrawnPicture {
  PictureSize size;  // the picture's own
  QImage image;      // DrawingSize(size, box), premultiplied ARGB32
};

// Throws EPictureFormatError.
DrawnPicture DrawPicture(PictureFormat format, std::string_view bytes, PictureSize box);

// Whatever drawing the format needs from files, loaded before the picture is
// read; a metafile's fonts are the exception, read as its text needs them.
void PrepareToDraw(PictureFormat format);

}  // namespace platform
