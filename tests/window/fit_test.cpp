/*
 * Checks the arithmetic that places a question's picture and answers in the window. The room left
 * by the text and the answers gives one factor per direction, the smaller factor scales both
 * sides, and the answers follow below the picture. Factors are stored with 40 significant bits and
 * lengths are rounded half to even, so several rows sit exactly on those edges. The last test
 * covers the caption with the question's number.
 */
#include "window/fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace test_ {
namespace {

// The window as laid out: client 652 x 449, panel 46 high, a one-line question
// text 21 high at 16, 8.
constexpr QuestionRoom kRoom{652, 449, 46, 16, 8, 21};

struct FitCase {
  const char* name;
  QuestionRoom room;
  std::vector<int> answerHeights;
  int pictureWidth, pictureHeight;
  bool shown;
  int width, height;
  std::vector<int> answerTops;  // checked when the picture is shown
};

TEST(QuestionFit, PlacesPictureAndAnswers) {
  // For 800 x 600 the free room is 636 x 273, so the factor is 273/600 = 0.455 and the picture
  // becomes 364 x 273. The first answer starts at 34 + 273 + 5 = 312, the next at 312 + 19 + 5 =
  // 336. Rows with 79.5 and 26.5 depend on the stored factor: exact ties would round to 80 and 26,
  // but the error of the factor tips them to 79 and 27.
  const FitCase cases[] = {
      {"800x600 under three answers is bound by the height", kRoom, {19, 38, 19}, 800, 600,
       true, 364, 273, {312, 336, 379}},
      {"300x200 smaller than the room keeps its own size", kRoom, {19, 38, 19}, 300, 200,
       true, 300, 200, {239, 263, 306}},
      {"1272x300 with one answer is bound by the width", kRoom, {19}, 1272, 300,
       true, 636, 150, {189}},
      {"half a pixel rounds down to even: 1272x301 gives 150", kRoom, {19}, 1272, 301,
       true, 636, 150, {189}},
      {"half a pixel rounds up to even: 1272x303 gives 152", kRoom, {19}, 1272, 303,
       true, 636, 152, {191}},
      {"exactly the free width gets the width factor 1", kRoom, {19}, 636, 100,
       true, 636, 100, {139}},
      {"exactly the free height gets the height factor 1", kRoom, {19, 38, 19}, 100, 273,
       true, 100, 273, {312, 336, 379}},
      {"a 40-bit factor leaves 79.5 just below half: 640x80 gives 79", kRoom, {19}, 640, 80,
       true, 636, 79, {118}},
      {"a 40-bit factor leaves 26.5 just above half: 648x27 gives 27", kRoom, {19}, 648, 27,
       true, 636, 27, {66}},
      {"free height exactly zero shows no picture", kRoom, {359}, 100, 100, false, 0, 0, {}},
      {"free height below zero shows no picture", kRoom, {200, 200}, 100, 100, false, 0, 0, {}},
      {"no free width shows no picture", {652, 449, 46, 652, 8, 21}, {19}, 100, 100, false, 0, 0, {}},
      {"a picture without height is not shown", kRoom, {19}, 100, 0, false, 0, 0, {}},
      {"a picture without width is not shown", kRoom, {19}, 0, 100, false, 0, 0, {}},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    PictureFit fit = FitPicture(c.pictureWidth, c.pictureHeight, FreeWidth(c.room),
                                FreeHeight(c.room, c.answerHeights));
    ASSERT_EQ(fit.shown, c.shown);
    // No size or position is defined for a picture that isn't shown.
    if (!c.shown) continue;
    EXPECT_EQ(fit.width, c.width);
    EXPECT_EQ(fit.height, c.height);
    int pictureTop = BelowText(c.room);
    EXPECT_EQ(pictureTop, 34);
    // The 5 is the gap between the picture and the first answer, equal to the gap between answers.
    EXPECT_EQ(AnswerTops(pictureTop + fit.height + 5, c.answerHeights), c.answerTops);
  }
}

TEST(QuestionFit, FreeRoomOfTheWorkedExample) {
  const int heights[] = {19, 38, 19};
  EXPECT_EQ(FreeWidth(kRoom), 636);
  EXPECT_EQ(FreeHeight(kRoom), 364);
  // Each answer takes its height plus 5: 364 - (19 + 38 + 19) - 3 x 5 = 273.
  EXPECT_EQ(FreeHeight(kRoom, heights), 273);
  // Without a picture the answers start right under the text.
  EXPECT_EQ(AnswerTops(BelowText(kRoom), heights), (std::vector<int>{34, 58, 101}));
}

TEST(QuestionFit, FactorsAreOneUnlessThePictureReachesTheRoom) {
  EXPECT_EQ(FitPicture(635, 10, 636, 364).factor, 1.0);
  EXPECT_EQ(FitPicture(636, 10, 636, 364).factor, 1.0);
  // Both directions are too large here, and the smaller factor wins: 273/600 is below 636/800.
  EXPECT_EQ(FitPicture(800, 600, 636, 273).factor, StoredQuotient(273, 600));
  // The height of 100 fits into 273 and counts as factor 1, so the width alone decides.
  EXPECT_EQ(FitPicture(800, 100, 636, 273).factor, StoredQuotient(636, 800));
}

// The expected significands are the quotients worked out by hand at 40 bits.
TEST(QuestionFit, FactorsAreStoredWithFortyBitSignificands) {
  struct QuotientCase {
    const char* name;
    int num, den;
    // Lies from 2^39 up to but not including 2^40. For one third, 2^41 / 3 = 733007751850.67
    // rounds up to ...851, with exponent -41.
    std::int64_t significand;  // 40 bits
    int exponent;              // value = significand x 2^exponent
  };
  const QuotientCase cases[] = {
      {"one third rounds up", 1, 3, 733007751851, -41},
      {"two thirds rounds up", 2, 3, 733007751851, -40},
      {"one seventh rounds down", 1, 7, 628292358729, -42},
      {"273/600 rounds down", 273, 600, 1000555581276, -41},
      {"636/800 rounds up", 636, 800, 874111744082, -40},
      {"a half is exact", 1, 2, std::int64_t{1} << 39, -40},
      {"one is exact", 7, 7, std::int64_t{1} << 39, -39},
  };
  for (const QuotientCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Exact comparison is right here: 40 bits fit into a double without loss, and ldexp only
    // shifts the exponent.
    EXPECT_EQ(StoredQuotient(c.num, c.den), std::ldexp(static_cast<double>(c.significand), c.exponent));
  }
  // Guards against returning the plain double quotient, which keeps more bits.
  EXPECT_NE(StoredQuotient(1, 3), 1.0 / 3.0);
}

TEST(QuestionFit, LengthsAreRoundedHalfToEven) {
  struct ScaleCase {
    const char* name;
    int length;
    double factor;
    int expected;
  };
  // The products 150.5 and 151.5 are true ties and go to the even neighbours 150 and 152; 0.75 and
  // 0.25 are no ties and go to the nearest whole number.
  const ScaleCase cases[] = {
      {"301 x 0.5 is 150", 301, 0.5, 150},
      {"303 x 0.5 is 152", 303, 0.5, 152},
      {"3 x 0.25 rounds up", 3, 0.25, 1},
      {"1 x 0.25 rounds down", 1, 0.25, 0},
      {"factor 1 keeps the length", 1234, 1.0, 1234},
      {"a large picture scales exactly", 2000000000, 0.75, 1500000000},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ScaleLength(c.length, c.factor), c.expected);
  }
}

TEST(QuestionCaption, PositionIsRightAlignedInThreePlaces) {
  struct CaptionCase {
    int pos, askCount;
    const char* caption;
  };
  // The position is padded to three places directly after the word, so 100 leaves no blank, and
  // 1234 is written in full rather than cut.
  const CaptionCase cases[] = {
      {1, 10, "Вопрос  1 из 10"},  {12, 25, "Вопрос 12 из 25"},   {9, 50, "Вопрос  9 из 50"},
      {10, 50, "Вопрос 10 из 50"}, {100, 255, "Вопрос100 из 255"}, {1234, 50, "Вопрос1234 из 50"},
  };
  for (const CaptionCase& c : cases) EXPECT_EQ(QuestionCaption(c.pos, c.askCount), c.caption);
}

}  // namespace
}  // namespace test_
