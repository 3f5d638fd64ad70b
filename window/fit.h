#pragma once
// The arithmetic of the question screen: the room its picture gets, the scale
// that fits the picture into it, where the answers stand, and the caption.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace test_ {

// The sizes the question screen is laid out from: the window's client area, the
// bottom panel's height and the question text's box (Label5).
struct QuestionRoom {
  int clientWidth;
  int clientHeight;
  int panelHeight;
  int textLeft;
  int textTop;
  int textHeight;
};

// Room for the picture right of the text's left edge.
int FreeWidth(const QuestionRoom& room);
// Room for the picture between the question text and the panel, less each
// answer (its height and a gap of 5); pass the heights of answers with a text.
int FreeHeight(const QuestionRoom& room, std::span<const int> answerHeights = {});
// The top of whatever follows the question text: the picture, or else the first
// answer.
int BelowText(const QuestionRoom& room);

struct PictureFit {
  bool shown = false;  // false: no room, or a picture without width or height
  double factor = 0;   // as stored: 40 significant bits
  int width = 0;
  int height = 0;
};

// Shrinks a picture into the free room with its proportions kept, never
// enlarging it.
PictureFit FitPicture(int pictureWidth, int pictureHeight, int freeWidth, int freeHeight);

// num / den (both positive) rounded to the 40-bit significand of a 6-byte real,
// to nearest, ties to even.
double StoredQuotient(int num, int den);
// length x factor (0 to 1) rounded to the nearest whole number, halves to the
// even one; the product is taken exactly.
int ScaleLength(int length, double factor);

// Answers stacked from firstTop, each 5 pixels below the one above.
std::vector<int> AnswerTops(int firstTop, std::span<const int> heights);

// "Вопрос" with the position right-aligned in three places, " из " and the count.
std::string QuestionCaption(std::int32_t pos, std::int32_t askCount);

}  // namespace test_
