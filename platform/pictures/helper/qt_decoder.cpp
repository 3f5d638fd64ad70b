/*
 * Decodes a picture held in memory with the one Qt reader named by the caller, checking the
 * declared size before pixels are read. PrepareQtDecoder has to run before the process gives up
 * opening files, because DecodeWithQt then relies on the reader being loaded.
 */
#include "platform/pictures/helper/qt_decoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <cstdint>
#include <cstring>

#include "platform/pictures/helper/bmp_header.h"
#include "platform/pictures/helper/decoding_budget.h"
#include "platform/pictures/picture_limits.h"
#include "platform/runtime/errors.h"

namespace platform {

LoadedPicture DecodeWithQt(std::string_view bytes, const char* format) {
  if (std::strcmp(format, "bmp") == 0) CheckBmp(bytes);
  // Wraps the bytes without copying them, so they must stay in place until the reader is done.
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  // Qt's own limit (128 MB) would leave out pictures that ours allows.
  QImageReader::setAllocationLimit(kMaxPictureMegabytes);
  QImageReader reader(&buffer, format);
  reader.setAutoDetectImageFormat(false);
  // The header's size is checked before any pixels are allocated.
  const QSize declared = reader.size();
  // A reader that cannot tell the size in advance skips both calls, leaving only the allocation
  // limit set above.
  if (declared.isValid()) {
    CheckPictureSize(declared.width(), declared.height());
    GrantPictureBudget(std::int64_t{declared.width()} * declared.height());
  }
  LoadedPicture picture;
  if (!reader.read(&picture.image)) {
    throw EPictureFormatError("Damaged or not a " + QByteArray(format).toUpper().toStdString() +
                              " picture (" + reader.errorString().toStdString() + ")");
  }
  picture.width = picture.image.width();
  picture.height = picture.image.height();
  return picture;
}

void PrepareQtDecoder(const char* format) {
  QBuffer nothing;
  nothing.open(QIODevice::ReadOnly);
  QImageReader reader(&nothing, format);
  reader.setAutoDetectImageFormat(false);
  // The answer does not matter: asking makes QImageReader look up and create its handler, even on
  // an empty buffer.
  reader.canRead();
}

}  // namespace platform
