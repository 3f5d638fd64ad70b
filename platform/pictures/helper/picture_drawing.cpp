/*
 * Sends a picture to the decoder for its format and brings the result to the one shape the helper
 * writes out: DrawingSize pixels in premultiplied ARGB32, along with the picture's own size.
 * Metafiles go to DrawMetafile, which draws at the final size straight away. Bitmaps, icons and
 * JPEGs pass through DrawRaster, which decodes, checks, scales and converts them.
 */
#include "platform/pictures/helper/picture_drawing.h"

#include <utility>

#include "platform/pictures/helper/jpeg_decoder.h"
#include "platform/pictures/helper/metafile_drawing.h"
#include "platform/pictures/helper/qt_decoder.h"
#include "platform/runtime/errors.h"

namespace platform {
namespace {

// Null means that Qt's readers are not used for the format; PrepareToDraw relies on this to skip
// it.
const char* QtFormat(PictureFormat format) {
  switch (format) {
    case PictureFormat::Bmp: return "bmp";
    case PictureFormat::Ico: return "ico";
    default: return nullptr;
  }
}

LoadedPicture DecodeRaster(PictureFormat format, std::string_view bytes, PictureSize box) {
  switch (format) {
    case PictureFormat::Bmp:
    case PictureFormat::Ico: return DecodeWithQt(bytes, QtFormat(format));
    default: {
      // Decoded no larger than its scale for the box needs: the box of a
      // drawing without one, if there is none.
      const bool boxed = box.width > 0 && box.height > 0;
      // A box with only one side set counts as none.
      return DecodeJpeg(bytes, boxed ? box.width : kUnboxedSide, boxed ? box.height : kUnboxedSide);
    }
  }
}

DrawnPicture DrawRaster(PictureFormat format, std::string_view bytes, PictureSize box) {
  LoadedPicture decoded = DecodeRaster(format, bytes, box);
  CheckPictureSize(decoded.width, decoded.height);
  if (decoded.image.isNull()) throw EPictureFormatError("The picture has no size");
  const PictureSize size{decoded.width, decoded.height};
  const PictureSize drawn = DrawingSize(size, box);
  QImage image = std::move(decoded.image);
  // The decoded image is compared, not the picture's size, since a JPEG may arrive already
  // reduced: 4000x3000 for an 800x600 box is decoded at 2/8, as 1000x750, and only the rest is
  // scaled here.
  if (image.width() != drawn.width || image.height() != drawn.height) {
    image = image.scaled(drawn.width, drawn.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  image = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // One check serves both steps above, as converting a null image gives a null image.
  if (image.isNull()) throw EPictureFormatError("Not enough memory for the picture");
  return {size, std::move(image)};
}

}  // namespace

DrawnPicture DrawPicture(PictureFormat format, std::string_view bytes, PictureSize box) {
  if (bytes.empty()) throw EPictureFormatError("The file is empty");
  if (format == PictureFormat::Wmf || format == PictureFormat::Emf) return DrawMetafile(format, bytes, box);
  return DrawRaster(format, bytes, box);
}

// Must run before the sandbox closes off files, because loading a reader's plugin opens them.
void PrepareToDraw(PictureFormat format) {
  if (const char* qtFormat = QtFormat(format)) PrepareQtDecoder(qtFormat);
}

}  // namespace platform
