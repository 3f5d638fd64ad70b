/*
 * Checks the text of the intro screen and the place of its label as plain functions, without a
 * form. The text is the intro converted to UTF-8, followed by the question count, the limit and
 * the prompt to press Start.
 */
#include "run/intro_text.h"

#include <gtest/gtest.h>

namespace {

using test_::IntroLabelLeft;
using test_::IntroScreenText;

struct IntroCase {
  const char* name;
  std::string introText;  // Windows-1251
  int askCount;
  int timeLimit;
  std::string expected;   // UTF-8
};

TEST(IntroScreenText, Table) {
  // One line end is added after the intro. An intro that ends its own last line is thus followed
  // by an empty line, and an empty intro leaves just that one line end.
  const IntroCase cases[] = {
      {"cyrillic intro is converted and keeps its line ends", "\xcf\xf0\xe8\xe2\xe5\xf2\r\xcf\xee\xea\xe0\r", 10, 20,
       "Привет\rПока\r\rВопросов в тесте: 10\rВремя тестирования (минут): 20\r\r\rДля начала тестирования нажмите Start"},
      {"empty intro starts with an empty line", "", 3, 5,
       "\rВопросов в тесте: 3\rВремя тестирования (минут): 5\r\r\rДля начала тестирования нажмите Start"},
      {"zero questions and zero minutes are shown as 0", "A\r", 0, 0,
       "A\r\rВопросов в тесте: 0\rВремя тестирования (минут): 0\r\r\rДля начала тестирования нажмите Start"},
      {"negative limit keeps its minus sign", "A\r", 1, -15,
       "A\r\rВопросов в тесте: 1\rВремя тестирования (минут): -15\r\r\rДля начала тестирования нажмите Start"},
  };
  for (const auto& c : cases) EXPECT_EQ(IntroScreenText(c.introText, c.askCount, c.timeLimit), c.expected) << c.name;
}

// For 300 and 401 the half is -50.5, which truncates to -50 and gives -60. Rounding down would
// give -61.
TEST(IntroLabelLeft, HalfTheDifferenceTruncatedTowardZeroLessTen) {
  struct Case {
    const char* name;
    int window, banner, left;
  } cases[] = {
      {"even difference", 660, 400, 120},
      {"odd difference drops the half", 661, 400, 120},
      {"banner as wide as the window", 500, 500, -10},
      {"banner wider by an odd amount truncates toward zero, not down", 300, 401, -60},
  };
  for (const auto& c : cases) EXPECT_EQ(IntroLabelLeft(c.window, c.banner), c.left) << c.name;
}

}  // namespace
