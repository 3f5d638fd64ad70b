#pragma once
// Pictures decoded or drawn by kvarel-picture-helper, seen from the window's
// process: it hands the helper the file and takes back only the pixels of the
// size the box needs, with the picture's own width and height. Internal to the
// platform layer.
#include <optional>
#include <string>
#include <string_view>

#include "platform/pictures/picture.h"
#include "platform/pictures/picture_limits.h"
#include "platform/runtime/picture_formats.h"

namespace platform {

// The picture the helper draws of the open file (read from where it stands),
// or of bytes in memory, for a box (a side of 0: none). Throws
// EPictureFormatError with the helper's reason, or a reason of its own when the
// helper overran its time or memory, crashed or could not be started.
LoadedPicture DrawInHelper(PictureFormat format, int file, int hintWidth, int hintHeight);
LoadedPicture DrawInHelper(PictureFormat format, std::string_view bytes, int hintWidth, int hintHeight);

// What an answer of the helper says when it is whole and consistent with the
// box asked for: the picture, or the helper's reason for refusing it. Neither
// for an answer that is not.
struct HelperAnswer {
  std::optional<LoadedPicture> picture;
  std::string refusal;
};
HelperAnswer ReadHelperAnswer(std::string_view answer, PictureSize box);

}  // namespace platform
