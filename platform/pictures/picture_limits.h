#pragma once
// Bounds that keep a damaged or hostile picture file from exhausting memory.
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

// Each scan of a progressive JPEG is another pass over the whole picture; real
// files have a dozen or two, a hostile one thousands.
inline constexpr int kMaxJpegScans = 100;
// The window waits while a picture is decoded: processor time of the decoding.
inline constexpr std::chrono::milliseconds kMaxJpegDecodeTime{1000};

constexpr bool PictureSizeAllowed(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxPicturePixels && height <= kMaxPicturePixels &&
         width * height <= kMaxPicturePixels;
}

// Throws EPictureFormatError naming what is wrong with the size.
[[noreturn]] void ThrowPictureSizeError(std::int64_t width, std::int64_t height);

inline void CheckPictureSize(std::int64_t width, std::int64_t height) {
  if (!PictureSizeAllowed(width, height)) ThrowPictureSizeError(width, height);
}

}  // namespace platform
