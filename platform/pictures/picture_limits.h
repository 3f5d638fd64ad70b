#pragma once
// Bounds that keep a damaged or hostile picture file from exhausting memory or
// holding the window up, and the size a picture is drawn at for its box.
// Internal to the platform layer.
#include <chrono>
#include <cstdint>

namespace platform {

// 200 million pixels take 800 MB as 32-bit colour: larger than any picture a
// test could sensibly show, small enough to decode on an ordinary machine.
inline constexpr std::int64_t kMaxPicturePixels = 200'000'000;
inline constexpr std::int64_t kMaxPictureFileBytes = std::int64_t{256} << 20;
// Qt's readers refuse images above their own allocation limit (in MB), 32 bits a pixel.
inline constexpr int kMaxPictureMegabytes = static_cast<int>((kMaxPicturePixels * 4 + (1 << 20) - 1) >> 20);

// The processor time the picture helper may spend decoding a picture, counted
// by its own clock: a base for the header and a small picture, and a share
// for each million pixels the picture has. A slow or busy station makes the
// picture come later but never refuses it; a file that makes its decoder work
// far beyond its size is refused.
inline constexpr std::chrono::milliseconds kPictureBudgetBase{500};
inline constexpr std::chrono::microseconds kPictureBudgetPerMegapixel{15'000};
std::chrono::milliseconds PictureProcessorBudget(std::int64_t pixels);
// Only against a helper that does not run at all (stopped, or waiting on a
// share that hangs): never the reason an honest picture is left out.
inline constexpr std::chrono::milliseconds kMaxPictureWaitTime{30'000};
// The helper's address space: a picture of kMaxPicturePixels fits, with room
// for the decoder's own tables.
inline constexpr std::int64_t kMaxPictureHelperBytes = std::int64_t{1} << 30;

// Each scan of a progressive JPEG is another pass over the whole picture; real
// files have a dozen or two, a hostile one thousands.
inline constexpr int kMaxJpegScans = 100;
// libjpeg's own working memory, well below the helper's address space: a
// progressive picture keeps all its coefficients there, two bytes for each
// sample, so a header's size alone could ask for gigabytes.
inline constexpr long kMaxJpegWorkBytes = 256L << 20;

constexpr bool PictureSizeAllowed(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxPicturePixels && height <= kMaxPicturePixels &&
         width * height <= kMaxPicturePixels;
}

// Throws EPictureFormatError naming what is wrong with the size.
[[noreturn]] void ThrowPictureSizeError(std::int64_t width, std::int64_t height);

inline void CheckPictureSize(std::int64_t width, std::int64_t height) {
  if (!PictureSizeAllowed(width, height)) ThrowPictureSizeError(width, height);
}

struct PictureSize {
  int width = 0;
  int height = 0;
};

// The size a picture is drawn at for a box: shrunk as the question's fit
// shrinks it, never enlarged; without a box (a side of 0), at its own size but
// no larger than kUnboxedSide on either side.
inline constexpr int kUnboxedSide = 2048;
PictureSize DrawingSize(PictureSize picture, PictureSize box);

}  // namespace platform
