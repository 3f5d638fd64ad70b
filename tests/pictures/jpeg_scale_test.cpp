// A JPEG decoded for a box: the smallest of libjpeg's N/8 scales whose output
// still covers the picture fitted into the box, never enlarged; the loader then
// hands over the picture fitted into the box.
#include <gtest/gtest.h>

#include "tests/support/picture_samples.h"
#include "platform/pictures/helper/decoding_budget.h"
#include "platform/pictures/helper/jpeg_decoder.h"
#include "platform/pictures/picture.h"

namespace platform {
namespace {

using pictures_testing::JpegBytes;

// Decodes generated JPEGs and checks which reduced size comes out. The table calls the decoder
// directly, with the budget started first, and compares the reduced image with the size the file
// declares. The second test goes through the loader instead, so it also covers the final fit into
// the box and the colours.
struct ScaleCase {
  const char* name;
  int width, height;          // the picture
  // A zero on either side means no box, so 200 x 0 still decodes 800 x 600 in full.
  int hintWidth, hintHeight;  // the box
  int decodedWidth, decodedHeight;
};

TEST(JpegScale, DecodesAtTheSmallestScaleThatCoversTheFittedPicture) {
  const ScaleCase cases[] = {
      {"no box decodes in full", 800, 600, 0, 0, 800, 600},
      {"a box of one side only decodes in full", 800, 600, 200, 0, 800, 600},
      {"a box larger than the picture decodes in full", 800, 600, 1000, 1000, 800, 600},
      {"a box of exactly the picture's size decodes in full", 800, 600, 800, 600, 800, 600},
      {"a quarter of the width takes 2/8", 800, 600, 200, 600, 200, 150},
      {"one pixel over a quarter takes 3/8", 800, 600, 201, 1000, 300, 225},
      {"the height decides when it is the tighter side", 800, 600, 1000, 75, 100, 75},
      {"the question box takes 3/8 of a 1600 x 1200 photo", 1600, 1200, 636, 364, 600, 450},
      {"odd sizes round the output up", 801, 601, 100, 75, 101, 76},
      {"a box smaller than an eighth still takes 1/8", 800, 600, 10, 10, 100, 75},
      {"seven eighths of a side need 7/8", 800, 600, 700, 600, 700, 525},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The budget is restarted for each case, so that time spent on earlier pictures does not count
    // against this one.
    StartDecodingBudget();
    const LoadedPicture picture = DecodeJpeg(JpegBytes(c.width, c.height), c.hintWidth, c.hintHeight);
    EXPECT_EQ(picture.image.width(), c.decodedWidth);
    EXPECT_EQ(picture.image.height(), c.decodedHeight);
    // The reported size stays the file's own, however far the image was reduced.
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
  }
}

TEST(JpegScale, ScaledDecodingKeepsTheColours) {
  const LoadedPicture picture = LoadPictureBytes("jpeg", JpegBytes(640, 480), 80, 60);
  ASSERT_EQ(picture.image.size(), QSize(80, 60));
  // Both samples lie mid-half, 20 pixels from the colour edge at x = 40, and the bounds leave room
  // for JPEG loss.
  const QRgb left = picture.image.pixel(20, 30);
  const QRgb right = picture.image.pixel(60, 30);
  EXPECT_GT(qRed(left), 220);
  EXPECT_LT(qBlue(left), 40);
  EXPECT_GT(qBlue(right), 220);
  EXPECT_LT(qRed(right), 40);
}

}  // namespace
}  // namespace platform
