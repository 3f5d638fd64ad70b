/*
 * Checks one picture and gives back bytes and a file name for the test, or a problem text instead.
 * The checks go from cheap to costly: file size, format, declared dimensions, then the decoding
 * itself. JPEG and BMP keep their original bytes; anything else Qt decodes is rewritten by hand as
 * an uncompressed 24-bit BMP, and what that loses is put into words for the report.
 */
#include "pictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstdint>
#include <string>

#include "platform/pictures/picture_limits.h"
#include "platform/runtime/regular_file.h"

namespace import {
namespace {

// Lowest byte first, as BMP fields are stored: 54 in four bytes is 36 00 00 00 in hexadecimal.
void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// The picture as a 24-bit bitmap, laid over white where it lets the background
// through. Converted a row at a time, so that beside the picture only the
// bitmap itself is held.
std::string Bitmap(const QImage& image, bool* seeThrough) {
  const auto width = static_cast<std::uint32_t>(image.width());
  const auto height = static_cast<std::uint32_t>(image.height());
  // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and are stored as 16.
  const std::uint32_t rowBytes = (width * 3 + 3) / 4 * 4;
  constexpr std::uint32_t kHeaderBytes = 54;
  constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dots an inch
  std::string out;
  out.reserve(kHeaderBytes + std::size_t{rowBytes} * height);
  out += "BM";
  PutLittleEndian(out, kHeaderBytes + rowBytes * height, 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, kHeaderBytes, 4);
  PutLittleEndian(out, 40, 4);
  PutLittleEndian(out, width, 4);
  PutLittleEndian(out, height, 4);  // rows from the bottom up
  PutLittleEndian(out, 1, 2);
  PutLittleEndian(out, 24, 2);
  PutLittleEndian(out, 0, 4);  // not compressed
  PutLittleEndian(out, rowBytes * height, 4);
  PutLittleEndian(out, kPixelsPerMetre, 4);
  PutLittleEndian(out, kPixelsPerMetre, 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, 0, 4);
  *seeThrough = false;
  for (int y = image.height() - 1; y >= 0; --y) {
    // Format_ARGB32 holds colours not multiplied by alpha, which the blending below counts on.
    const QImage row = image.copy(0, y, image.width(), 1).convertToFormat(QImage::Format_ARGB32);
    const auto* pixels = reinterpret_cast<const QRgb*>(row.constScanLine(0));
    for (std::uint32_t x = 0; x < width; ++x) {
      const int alpha = qAlpha(pixels[x]);
      if (alpha != 255) *seeThrough = true;
      // Weighs the channel against white: black at alpha 128 gives 255 * 127 / 255 = 127, and
      // alpha 255 leaves the channel unchanged.
      const auto onWhite = [alpha](int channel) { return static_cast<char>((channel * alpha + 255 * (255 - alpha)) / 255); };
      // A 24-bit BMP stores blue first, then green, then red.
      out += onWhite(qBlue(pixels[x]));
      out += onWhite(qGreen(pixels[x]));
      out += onWhite(qRed(pixels[x]));
    }
    out.append(rowBytes - width * 3, '\0');
  }
  return out;
}

std::string TooLarge(int width, int height) {
  return "рисунок слишком велик: " + std::to_string(width) + "×" + std::to_string(height) +
         " точек, а программа показывает рисунки не больше " +
         std::to_string(platform::kMaxPicturePixels / 1'000'000) + " млн точек";
}

}  // namespace

PreparedPicture PreparePicture(const SourcePicture& picture, const std::string& stem) {
  PreparedPicture prepared;
  if (static_cast<std::int64_t>(picture.bytes.size()) > platform::kMaxPictureFileBytes) {
    prepared.problem = "файл больше " + platform::SizeText(platform::kMaxPictureFileBytes);
    return prepared;
  }
  // Wraps the bytes without copying; picture outlives both the buffer and the reader.
  QByteArray data = QByteArray::fromRawData(picture.bytes.data(), static_cast<qsizetype>(picture.bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  // Set for the whole process, not for this reader alone, so later Qt image reads fall under it
  // too.
  QImageReader::setAllocationLimit(platform::kMaxPictureMegabytes);
  QImageReader reader(&buffer);
  const QByteArray format = reader.format();
  if (format.isEmpty()) {
    prepared.problem = "это не рисунок или формат, который не прочесть";
    return prepared;
  }
  // Refused before a pixel is decoded, as the program refuses it.
  const QSize declared = reader.size();
  if (declared.isValid() && !platform::PictureSizeAllowed(declared.width(), declared.height())) {
    prepared.problem = TooLarge(declared.width(), declared.height());
    return prepared;
  }
  const int frames = reader.imageCount();
  QImage image;
  if (!reader.read(&image)) {
    prepared.problem = "файл рисунка повреждён";
    return prepared;
  }
  // Checked again on the decoded image, since some formats do not tell their size beforehand and
  // would have passed the first check.
  if (!platform::PictureSizeAllowed(image.width(), image.height())) {
    prepared.problem = TooLarge(image.width(), image.height());
    return prepared;
  }
  // The picture was decoded even though the original bytes are kept, so a damaged file is reported
  // here and not carried into the test.
  if (format == "jpeg" || format == "bmp") {
    prepared.fileName = stem + (format == "jpeg" ? ".jpg" : ".bmp");
    prepared.bytes = picture.bytes;
    return prepared;
  }
  if (frames > 1) prepared.loss = "из " + std::to_string(frames) + " кадров анимации перенесён первый";
  bool seeThrough = false;
  prepared.bytes = Bitmap(image, &seeThrough);
  // Both losses can apply, as with an animated GIF that has transparent parts; "; " then joins
  // them.
  if (seeThrough) prepared.loss += std::string(prepared.loss.empty() ? "" : "; ") + "прозрачные места стали белыми";
  prepared.fileName = stem + ".bmp";
  return prepared;
}

}  // namespace import
