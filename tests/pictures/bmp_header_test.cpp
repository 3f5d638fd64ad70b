// A bitmap's header checked before Qt allocates the picture it declares: the
// data after it must be able to fill that picture.
#include <gtest/gtest.h>

#include <optional>

#include "tests/support/picture_samples.h"
#include "platform/pictures/helper/bmp_header.h"
#include "platform/runtime/errors.h"

namespace platform {
namespace {

using namespace pictures_testing;

// Values of the header's compression field: runs of 8-bit pixels and runs of 4-bit pixels.
constexpr int kRle8 = 1;
constexpr int kRle4 = 2;

// Needs count to be at most bytes.size(): a larger one wraps the unsigned subtraction, and substr
// then hands back the whole string.
std::string WithoutLast(std::string bytes, std::size_t count) { return bytes.substr(0, bytes.size() - count); }

// The header's compression field (after the 14-byte file header, at 16 of the info header).
std::string WithCompression(std::string bytes, char compression) {
  // Sets the low byte of a little-endian field, which is enough for the small values in use.
  bytes[14 + 16] = compression;
  return bytes;
}

struct HeaderCase {
  const char* name;
  std::string bytes;
  std::optional<PictureSize> accepted;  // nothing: refused
};

TEST(BmpHeader, RefusesWhatItsDataCannotFill) {
  // Rows are padded to four bytes: at 24 bits, 41 pixels take 123 bytes and one of padding. The
  // last row may lack that byte, so cutting one is accepted and cutting two loses a pixel's byte.
  // A run's length is a single byte, so one marker paints 255 pixels at most, and a row of 256
  // needs two. That bounds what run-length data can fill, however large a picture the header
  // claims.
  const HeaderCase cases[] = {
      {"uncompressed, every row there", BitmapBytes(41, 30), PictureSize{41, 30}},
      {"uncompressed, the last row without its padding", WithoutLast(BitmapBytes(41, 30), 1), PictureSize{41, 30}},
      {"uncompressed, the last row one byte short", WithoutLast(BitmapBytes(41, 30), 2), std::nullopt},
      {"uncompressed, a row short", BitmapClaimingRows(40, 30, 29), std::nullopt},
      {"24 bits claiming 6000 x 6000 with one row", BitmapClaimingRows(6000, 6000, 1), std::nullopt},
      {"top-down, every row there", BitmapBytes(40, 30, {40, 24, 0, true}), PictureSize{40, 30}},
      {"bit fields, every row there", BitmapBytes(40, 30, {40, 32, 3}), PictureSize{40, 30}},
      {"OS/2 header, every row there", BitmapBytes(40, 30, {12, 8}), PictureSize{40, 30}},
      {"RLE8 of a run a row", BitmapBytes(40, 30, {40, 8, kRle8}), PictureSize{40, 30}},
      {"RLE4 of a run a row", BitmapBytes(40, 30, {40, 4, kRle4}), PictureSize{40, 30}},
      {"RLE4 claiming 14000 x 14000 in 64 bytes", RunLengthBitmapClaiming(14000, 14000, kRle4), std::nullopt},
      {"RLE8 claiming 14000 x 14000 top-down", RunLengthBitmapClaiming(14000, 14000, kRle8, true), std::nullopt},
      {"RLE8 of more rows than end-of-line markers", RunLengthBitmapClaiming(1, 2, kRle8), std::nullopt},
      {"RLE8 of one row of 255 pixels in one marker", RunLengthBitmapClaiming(255, 1, kRle8), PictureSize{255, 1}},
      {"RLE8 of one row of 256 pixels in one marker", RunLengthBitmapClaiming(256, 1, kRle8), std::nullopt},
      {"compression of a JPEG inside", WithCompression(BitmapBytes(40, 30), 4), std::nullopt},
      {"header cut short", BitmapBytes(40, 30).substr(0, 30), std::nullopt},
      {"header of a size no kind has", [] {
         std::string bytes = BitmapBytes(40, 30);
         // The info header starts at 14 with its own size, by which its kind is told; 20 is no
         // known kind.
         bytes[14] = 20;
         return bytes;
       }(), std::nullopt},
      {"no BM in front", "XM" + BitmapBytes(40, 30).substr(2), std::nullopt},
      {"width of zero", BitmapClaimingRows(0, 30, 30), std::nullopt},
      {"height beyond the pixel limit", RunLengthBitmapClaiming(1, 300'000'000, kRle8), std::nullopt},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.accepted) {
      const PictureSize size = CheckBmp(c.bytes);
      EXPECT_EQ(size.width, c.accepted->width);
      EXPECT_EQ(size.height, c.accepted->height);
    } else {
      EXPECT_THROW(CheckBmp(c.bytes), EPictureFormatError);
    }
  }
}

TEST(BmpHeader, AcceptsEveryLayoutThatHoldsItsPixels) {
  // A width of 33 makes the padding matter at each depth but 32 bits: at 1 bit a row takes 5 bytes
  // padded to 8, at 24 bits 99 padded to 100. A check that left out or misjudged the padding would
  // get the needed length wrong.
  for (const int headerBytes : {12, 40, 52, 56, 64, 108, 124}) {
    for (const int bitCount : {1, 4, 8, 16, 24, 32}) {
      SCOPED_TRACE(std::to_string(headerBytes) + "-byte header, " + std::to_string(bitCount) + " bits");
      EXPECT_EQ(CheckBmp(BitmapBytes(33, 7, {headerBytes, bitCount})).width, 33);
    }
  }
}

}  // namespace
}  // namespace platform
