// The picture helper's answer read in the window's process: a picture only
// when it is whole and of the size asked for, the helper's reason only when it
// is plain text, nothing else for whatever else a helper gone wrong writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/pictures/helper_drawing.h"

namespace platform {
namespace {

// Four bytes a number, lowest first: 800, or 0x320, becomes 20 03 00 00.
std::string Numbers(std::initializer_list<std::uint32_t> numbers) {
  std::string bytes;
  for (const std::uint32_t n : numbers) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(n >> (8 * i) & 0xFF);
  }
  return bytes;
}

// Four equal bytes a pixel, so the value read back is 0x7F7F7F7F in either byte order.
std::string Pixels(int count) { return std::string(static_cast<std::size_t>(count) * 4, '\x7F'); }

// An empty box means no box; refusal is the reason expected back, empty where none may be passed
// on.
struct AnswerCase {
  const char* name;
  std::string answer;
  PictureSize box;
  bool picture;
  std::string refusal;
};

TEST(HelperAnswer, IsAPictureOfTheBoxsSizeAReasonOrNothing) {
  // An answer starts with the picture's own size and the size drawn, then come the pixels; four
  // zeros announce a reason instead. For 800 x 600 in 636 x 364 the height decides: 800 * 364 /
  // 600 gives 485 x 364. Without a box the longer side is held to 2048, so 4000 x 1000 is drawn as
  // 2048 x 512. A drawn size of 3 x 2 takes exactly 6 pixels, and 3 or 7 are refused.
  const AnswerCase cases[] = {
      {"a picture smaller than its box", Numbers({3, 2, 3, 2}) + Pixels(6), {636, 364}, true, ""},
      {"a picture drawn for its box", Numbers({800, 600, 485, 364}) + Pixels(485 * 364), {636, 364}, true, ""},
      {"a picture without a box", Numbers({4000, 1000, 2048, 512}) + Pixels(2048 * 512), {}, true, ""},
      {"a refusal", Numbers({0, 0, 0, 0}) + "Damaged BMP picture: too short", {636, 364}, false,
       "Damaged BMP picture: too short"},
      {"a refusal with a control character", Numbers({0, 0, 0, 0}) + "Damaged\x1b[2J", {636, 364}, false, ""},
      {"a refusal too long", Numbers({0, 0, 0, 0}) + std::string(201, 'x'), {636, 364}, false, ""},
      {"a refusal without a reason", Numbers({0, 0, 0, 0}), {636, 364}, false, ""},
      {"pixels drawn larger than the box", Numbers({800, 600, 800, 600}) + Pixels(800 * 600), {636, 364}, false, ""},
      {"a row of pixels missing", Numbers({3, 2, 3, 2}) + Pixels(3), {636, 364}, false, ""},
      {"pixels to spare", Numbers({3, 2, 3, 2}) + Pixels(7), {636, 364}, false, ""},
      {"a size beyond the limits", Numbers({20000, 20000, 364, 364}) + Pixels(364 * 364), {636, 364}, false, ""},
      {"half a header", Numbers({3, 2}), {636, 364}, false, ""},
      {"nothing", "", {636, 364}, false, ""},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    const HelperAnswer said = ReadHelperAnswer(c.answer, c.box);
    EXPECT_EQ(said.picture.has_value(), c.picture);
    EXPECT_EQ(said.refusal, c.refusal);
    if (said.picture) {
      // Worked out from the picture's own size, so the size drawn has to follow from it and the
      // box.
      const PictureSize drawn = DrawingSize({said.picture->width, said.picture->height}, c.box);
      EXPECT_EQ(said.picture->image.size(), QSize(drawn.width, drawn.height));
      // Shows that the pixels are taken from right behind the 16-byte header.
      EXPECT_EQ(reinterpret_cast<const QRgb*>(said.picture->image.constScanLine(0))[0], 0x7F7F7F7Fu);
    }
  }
}

}  // namespace
}  // namespace platform
