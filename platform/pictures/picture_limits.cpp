#include "platform/pictures/picture_limits.h"

#include <string>

#include "platform/runtime/errors.h"

namespace platform {

void ThrowPictureSizeError(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0) throw EPictureFormatError("The picture has no size");
  throw EPictureFormatError("The picture is too large: " + std::to_string(width) + " x " +
                            std::to_string(height) + " pixels");
}

}  // namespace platform
