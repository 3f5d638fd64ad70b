/*
 * Turns a picture's dimensions into a refusal, a processor time budget or a drawn size, by
 * arithmetic alone.
 */
#include "platform/pictures/picture_limits.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/runtime/errors.h"

namespace platform {

void ThrowPictureSizeError(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0) throw EPictureFormatError("The picture has no size");
  throw EPictureFormatError("The picture is too large: " + std::to_string(width) + " x " +
                            std::to_string(height) + " pixels");
}

std::chrono::milliseconds PictureProcessorBudget(std::int64_t pixels) {
  const std::int64_t counted = std::clamp<std::int64_t>(pixels, 0, kMaxPicturePixels);
  // Multiplied before dividing, so part of a megapixel counts too: 200 million pixels add 3,000 ms
  // to the base.
  const auto share = kPictureBudgetPerMegapixel * counted / 1'000'000;
  return kPictureBudgetBase + std::chrono::ceil<std::chrono::milliseconds>(share);
}

PictureSize DrawingSize(PictureSize picture, PictureSize box) {
  if (box.width <= 0 || box.height <= 0) box = {kUnboxedSide, kUnboxedSide};
  // Both box sides are at least 1 by now, so a picture side of 0 takes 1.0 and never divides.
  const double fw = picture.width < box.width ? 1.0 : static_cast<double>(box.width) / picture.width;
  const double fh = picture.height < box.height ? 1.0 : static_cast<double>(box.height) / picture.height;
  const double f = std::min(fw, fh);
  const auto side = [f](int length, int room) {
    // A side that rounds to 0 keeps one pixel: 10000 x 1 in a 100 x 100 box gives 100 x 1.
    return std::clamp(static_cast<int>(std::lround(length * f)), 1, std::max(1, room));
  };
  return {side(picture.width, box.width), side(picture.height, box.height)};
}

}  // namespace platform
