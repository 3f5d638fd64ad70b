#pragma once
// What is checked of a metafile before a library sees it: plainly broken files
// are refused at once, in the window's process before a helper is started for
// them and in the helper again. Internal to the platform layer.
#include <string_view>

namespace platform {

struct PictureSize {
  int width = 0;
  int height = 0;
};

// Both throw EPictureFormatError.
void CheckWmf(std::string_view bytes);
// The picture's size from its header.
PictureSize CheckEmf(std::string_view bytes);

// The size a picture is drawn at for a box: shrunk as the question's fit
// shrinks it, never enlarged; without a box (a side of 0), at its own size but
// no larger than kUnboxedSide on either side.
inline constexpr int kUnboxedSide = 2048;
PictureSize DrawingSize(PictureSize picture, PictureSize box);

}  // namespace platform
