/*
 * Checks a bank's picture with Qt and settles the bytes and file name under which it goes into the
 * test. The cheap checks come first: file size, format, then declared width and height, before any
 * pixel is decoded. A JPEG or BMP that decodes passes on unchanged, and another format is redrawn
 * as an opaque BMP. The caller learns the outcome from the result: problem is set when the picture
 * is refused, and loss says what the conversion changed.
 */
#include "pictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include "platform/pictures/picture_limits.h"
#include "platform/runtime/regular_file.h"

namespace import {
namespace {

// Whether any pixel lets the background through.
bool SeeThrough(const QImage& image) {
  if (!image.hasAlphaChannel()) return false;
  // One known layout, so that a row can be read as QRgb values whatever the picture's own format,
  // a palette included.
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x)
      if (qAlpha(row[x]) != 255) return true;
  }
  return false;
}

}  // namespace

PreparedPicture PreparePicture(const SourcePicture& picture, const std::string& stem) {
  PreparedPicture prepared;
  if (static_cast<std::int64_t>(picture.bytes.size()) > platform::kMaxPictureFileBytes) {
    prepared.problem = "файл больше " + platform::SizeText(platform::kMaxPictureFileBytes);
    return prepared;
  }
  // fromRawData does not copy, so picture.bytes must stay unchanged while the reader works.
  QByteArray data = QByteArray::fromRawData(picture.bytes.data(), static_cast<qsizetype>(picture.bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  // Qt keeps this limit for the whole process, in megabytes. It also covers a picture whose header
  // gives no size, which the check below lets through.
  QImageReader::setAllocationLimit(platform::kMaxPictureMegabytes);
  QImageReader reader(&buffer);
  const QByteArray format = reader.format();
  if (format.isEmpty()) {
    prepared.problem = "это не рисунок или формат, который не прочесть";
    return prepared;
  }
  const QSize declared = reader.size();
  if (declared.isValid() && !platform::PictureSizeAllowed(declared.width(), declared.height())) {
    prepared.problem = "рисунок слишком велик (" + std::to_string(declared.width()) + "×" +
                       std::to_string(declared.height()) + " точек)";
    return prepared;
  }
  const int frames = reader.imageCount();
  QImage image;
  if (!reader.read(&image)) {
    prepared.problem = "файл рисунка повреждён";
    return prepared;
  }
  // The picture was decoded only to prove that it can be read; the bank's own bytes are kept, so a
  // JPEG is not compressed again.
  if (format == "jpeg" || format == "bmp") {
    prepared.fileName = stem + (format == "jpeg" ? ".jpg" : ".bmp");
    prepared.bytes = picture.bytes;
    return prepared;
  }
  if (frames > 1) prepared.loss = "из " + std::to_string(frames) + " кадров анимации перенесён первый";
  if (SeeThrough(image)) {
    prepared.loss += std::string(prepared.loss.empty() ? "" : "; ") + "прозрачные места стали белыми";
    QImage flat(image.size(), QImage::Format_RGB888);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    image = flat;
  } else {
    image = image.convertToFormat(QImage::Format_RGB888);
  }
  QByteArray bitmap;
  QBuffer out(&bitmap);
  out.open(QIODevice::WriteOnly);
  // A conversion that fails leaves a null image, which is caught here together with a failed save.
  if (image.isNull() || !image.save(&out, "BMP")) {
    prepared.problem = "рисунок не удалось перевести в BMP";
    return prepared;
  }
  prepared.fileName = stem + ".bmp";
  prepared.bytes = bitmap.toStdString();
  return prepared;
}

}  // namespace import
