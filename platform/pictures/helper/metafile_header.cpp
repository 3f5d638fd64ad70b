/*
 * Reads the few header fields of a metafile that the converters rely on and throws when they
 * contradict the file's length. CheckWmf looks at the header alone; CheckEmf also works out the
 * picture's size and walks the records up to the end record. Numbers are read byte by byte through
 * Unsigned, which does no bounds check, so each caller compares lengths first.
 */
#include "platform/pictures/helper/metafile_header.h"

#include <cstdint>

#include "platform/pictures/picture_limits.h"
#include "platform/runtime/errors.h"

namespace platform {
namespace {

// Little-endian, from the last byte down: the bytes 34 12 give 0x1234. The size is at most 4, and
// at + size must lie within bytes.
std::uint32_t Unsigned(std::string_view bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  // Without the cast, a byte from 0x80 up could be sign-extended and overwrite the higher bits.
  for (int i = size; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::int32_t Signed32(std::string_view bytes, std::size_t at) {
  return static_cast<std::int32_t>(Unsigned(bytes, at, 4));
}

// libemf2svg trusts the record sizes and reads on past the last record when
// the end-of-file record is missing.
void CheckEmfRecords(std::string_view bytes) {
  constexpr std::uint32_t kEndRecord = 14;
  std::size_t at = 0;
  // A step never goes beyond the bytes left, so at stays within the size and the subtraction
  // cannot wrap.
  while (bytes.size() - at >= 8) {
    const std::uint32_t type = Unsigned(bytes, at, 4);
    const std::uint32_t size = Unsigned(bytes, at + 4, 4);
    // The lower bound also keeps the walk moving: a record of size 0 would be read forever.
    if (size < 8 || size % 4 != 0 || size > bytes.size() - at) break;
    if (type == kEndRecord) return;
    at += size;
  }
  throw EPictureFormatError("Damaged EMF picture: its records are cut short");
}

}  // namespace

void CheckWmf(std::string_view bytes) {
  constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
  constexpr std::size_t kPlaceableBytes = 22;
  constexpr std::size_t kHeaderBytes = 18;
  const bool placeable = bytes.size() >= kPlaceableBytes && Unsigned(bytes, 0, 4) == kPlaceableKey;
  const std::size_t start = placeable ? kPlaceableBytes : 0;
  if (bytes.size() < start + kHeaderBytes) throw EPictureFormatError("Damaged WMF picture: its header is cut short");
  const std::uint32_t type = Unsigned(bytes, start, 2);
  // The header gives its own length in 16-bit words, 9 for these 18 bytes.
  if ((type != 1 && type != 2) || Unsigned(bytes, start + 2, 2) != kHeaderBytes / 2) {
    throw EPictureFormatError("Not a WMF picture");
  }
  // libwmf allocates room for the longest record up front; none is longer than the file.
  if (Unsigned(bytes, start + 12, 4) > bytes.size() / 2) {
    // The field counts 16-bit words too: in a file of 1000 bytes, 500 is the most it may say.
    throw EPictureFormatError("Damaged WMF picture: a record is longer than the file");
  }
}

// The header's bounds include both edges.
PictureSize CheckEmf(std::string_view bytes) {
  constexpr std::uint32_t kHeaderRecord = 1;
  constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
  constexpr std::uint32_t kHeaderBytes = 88;
  if (bytes.size() < kHeaderBytes) throw EPictureFormatError("Damaged EMF picture: its header is cut short");
  if (Unsigned(bytes, 0, 4) != kHeaderRecord || Unsigned(bytes, 40, 4) != kSignature) {
    throw EPictureFormatError("Not an EMF picture");
  }
  const std::uint32_t headerBytes = Unsigned(bytes, 4, 4);
  if (headerBytes < kHeaderBytes || headerBytes > bytes.size()) {
    throw EPictureFormatError("Damaged EMF picture: its header is cut short");
  }
  // libemf2svg reads the description wherever the header says it lies.
  const std::uint32_t descriptionChars = Unsigned(bytes, 60, 4);
  const std::uint32_t descriptionAt = Unsigned(bytes, 64, 4);
  // The offset is compared before it is subtracted, so the difference cannot wrap, and the room is
  // halved because doubling a huge count could overflow. A 108-byte header with its description at
  // 100 has room for 4 two-byte characters.
  if (descriptionChars != 0 && (descriptionAt < kHeaderBytes || descriptionAt > headerBytes ||
                                descriptionChars > (headerBytes - descriptionAt) / 2)) {
    throw EPictureFormatError("Damaged EMF picture: its description lies outside its header");
  }
  // Edges 0 and 99 make 100 pixels. The sum is done in 64 bits because the edges may lie further
  // apart than 32 bits can hold; narrowing waits until CheckPictureSize has accepted the result.
  const std::int64_t width = std::int64_t{Signed32(bytes, 16)} - Signed32(bytes, 8) + 1;
  const std::int64_t height = std::int64_t{Signed32(bytes, 20)} - Signed32(bytes, 12) + 1;
  CheckPictureSize(width, height);
  CheckEmfRecords(bytes);
  return {static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace platform
