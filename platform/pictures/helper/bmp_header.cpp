#include "platform/pictures/helper/bmp_header.h"

#include <cstdint>
#include <string>

#include "platform/runtime/errors.h"

namespace platform {
namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;  // OS/2 1.x: sizes of 16 bits, no compression
constexpr std::uint32_t kInfoHeaderBytes = 40;  // and every longer header that begins like it
constexpr std::int64_t kLongestRun = 255;

enum Compression : std::uint32_t { kNone = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

std::uint32_t Unsigned(std::string_view bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::int64_t Signed32(std::string_view bytes, std::size_t at) {
  return static_cast<std::int32_t>(Unsigned(bytes, at, 4));
}

[[noreturn]] void Damaged(const std::string& why) { throw EPictureFormatError("Damaged BMP picture: " + why); }

}  // namespace

PictureSize CheckBmp(std::string_view bytes) {
  if (bytes.size() < kFileHeaderBytes + 4) Damaged("its header is cut short");
  if (bytes[0] != 'B' || bytes[1] != 'M') throw EPictureFormatError("Not a BMP picture");
  const std::uint32_t headerBytes = Unsigned(bytes, kFileHeaderBytes, 4);
  if (headerBytes != kCoreHeaderBytes && headerBytes < kInfoHeaderBytes) Damaged("its header is of no known kind");
  if (bytes.size() - kFileHeaderBytes < headerBytes) Damaged("its header is cut short");
  const bool core = headerBytes == kCoreHeaderBytes;
  const std::int64_t width = core ? std::int64_t{Unsigned(bytes, 18, 2)} : Signed32(bytes, 18);
  const std::int64_t height = core ? std::int64_t{Unsigned(bytes, 20, 2)} : Signed32(bytes, 22);
  const std::uint32_t bitCount = Unsigned(bytes, core ? 24 : 28, 2);
  const std::uint32_t compression = core ? kNone : Unsigned(bytes, 30, 4);
  // A negative height is a picture stored top row first.
  const std::int64_t rows = height < 0 ? -height : height;
  CheckPictureSize(width, rows);
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) {
    Damaged(std::to_string(bitCount) + " bits a pixel");
  }

  // The pixels start where the file header says, when that lies past the
  // header; else Qt reads them after the palette, which is not told apart
  // here, erring on the side of the picture.
  const std::size_t headerEnd = kFileHeaderBytes + headerBytes;
  const std::size_t pixelsAt = Unsigned(bytes, 10, 4);
  const std::size_t start = pixelsAt >= headerEnd && pixelsAt <= bytes.size() ? pixelsAt : headerEnd;
  const auto data = static_cast<std::int64_t>(bytes.size() - start);
  switch (compression) {
    case kNone:
    case kBitFields:
    case kAlphaBitFields: {
      const std::int64_t rowBytes = (width * bitCount + 7) / 8;
      const std::int64_t stride = (width * bitCount + 31) / 32 * 4;
      if (data < (rows - 1) * stride + rowBytes) Damaged("its pixel data is shorter than its size needs");
      break;
    }
    case kRle8:
    case kRle4:
      if (data < 2 * rows || width * rows > data / 2 * kLongestRun) {
        Damaged("its run-length data is too short for its size");
      }
      break;
    default:
      Damaged("compression " + std::to_string(compression) + " is not read");
  }
  return {static_cast<int>(width), static_cast<int>(rows)};
}

}  // namespace platform
