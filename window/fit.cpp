/*
 * Computes the question screen's layout from plain numbers, touching no control. FitPicture takes
 * the free room, gets a factor for each side from StoredQuotient and applies the smaller through
 * ScaleLength. Both work in 128-bit integers, so each result is rounded once, with halves going to
 * the even neighbour.
 */
#include "window/fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace test_ {
namespace {

constexpr int kGap = 5;
constexpr int kSignificandBits = 40;

using Wide = unsigned __int128;

// value / 2^shift, to nearest, ties to even.
Wide ShiftRoundingHalfEven(Wide value, int shift) {
  if (shift <= 0) return value << -shift;
  // With shift 1, 5 gives quotient 2 and a remainder equal to half, and stays 2 as 2 is even; 7
  // gives 3, which is odd, and becomes 4.
  Wide quotient = value >> shift;
  Wide remainder = value - (quotient << shift);
  Wide half = Wide{1} << (shift - 1);
  if (remainder > half || (remainder == half && (quotient & 1) != 0)) ++quotient;
  return quotient;
}

}  // namespace

int FreeWidth(const QuestionRoom& room) { return room.clientWidth - room.textLeft; }

int FreeHeight(const QuestionRoom& room, std::span<const int> answerHeights) {
  // May come out negative when the answers fill the window; FitPicture takes that as no room.
  int height = room.clientHeight - room.panelHeight - room.textTop - room.textHeight - 10;
  for (int answer : answerHeights) height -= answer + kGap;
  return height;
}

int BelowText(const QuestionRoom& room) { return room.textTop + room.textHeight + kGap; }

double StoredQuotient(int num, int den) {
  // Exact division into a 40-bit quotient, so no intermediate rounding can
  // move a result that lies near a halfway point.
  Wide n = static_cast<Wide>(num);
  Wide d = static_cast<Wide>(den);
  int exponent = 0;
  // Shifts until the quotient has 40 bits: 1 / 2 takes 40 shifts, giving 2^39, which ldexp turns
  // back into 0.5. A num of 0 would never leave this loop, so FitPicture checks the sizes first.
  while (n < (d << (kSignificandBits - 1))) {
    n <<= 1;
    ++exponent;
  }
  while (n >= (d << kSignificandBits)) {
    d <<= 1;
    --exponent;
  }
  Wide quotient = n / d;
  Wide twiceRemainder = (n - quotient * d) * 2;
  if (twiceRemainder > d || (twiceRemainder == d && (quotient & 1) != 0)) ++quotient;
  return std::ldexp(static_cast<double>(static_cast<std::uint64_t>(quotient)), -exponent);
}

int ScaleLength(int length, double factor) {
  int exponent = 0;
  double mantissa = std::frexp(factor, &exponent);
  // factor = significand / 2^(53 - exponent), exactly.
  auto significand = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
  // Up to 31 bits times 53 would overflow 64. A negative length would turn into a huge one in the
  // cast.
  Wide product = static_cast<Wide>(static_cast<std::uint64_t>(length)) * significand;
  return static_cast<int>(ShiftRoundingHalfEven(product, 53 - exponent));
}

PictureFit FitPicture(int pictureWidth, int pictureHeight, int freeWidth, int freeHeight) {
  if (freeWidth <= 0 || freeHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return {};
  double widthFactor = pictureWidth < freeWidth ? 1.0 : StoredQuotient(freeWidth, pictureWidth);
  double heightFactor = pictureHeight < freeHeight ? 1.0 : StoredQuotient(freeHeight, pictureHeight);
  // One factor for both sides keeps the proportions: 800 x 600 in a room of 400 x 450 gives 0.5
  // and 0.75, so 400 x 300.
  double factor = std::min(widthFactor, heightFactor);
  return {true, factor, ScaleLength(pictureWidth, factor), ScaleLength(pictureHeight, factor)};
}

std::vector<int> AnswerTops(int firstTop, std::span<const int> heights) {
  std::vector<int> tops;
  int top = firstTop;
  for (int height : heights) {
    tops.push_back(top);
    // From 100, heights 20 and 30 give tops 100 and 125.
    top += height + kGap;
  }
  return tops;
}

std::string QuestionCaption(std::int32_t pos, std::int32_t askCount) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "Вопрос%3d из %d", static_cast<int>(pos), static_cast<int>(askCount));
  return buffer;
}

}  // namespace test_
