/*
 * Checks the text of the results screen, the choice of a grade step and the picture for it as
 * plain functions, with no window or files. One test fixes the whole text, and a table then varies
 * one run at a time and looks at a single line of it. The grade table feeds totals and thresholds
 * to the step search, and the last test maps the steps to pictures. The cases do not depend on
 * each other.
 */
#include "run/results_text.h"
#include "testdata/pictures.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

using namespace test_;

// An empty line in the middle is kept, but a break at the very end adds no line. A count of seven
// would therefore miss a trailing break, which the comparison of the whole text catches.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line, '\r');) lines.push_back(line);
  return lines;
}

TEST(ResultsText, WholeTextHasSevenLinesAndNoBreakAfterTheLast) {
  const std::string text = ResultsText({"Иванов", "101", 10, 12, 7, 5, 30});
  EXPECT_EQ(text,
            "Результаты тестирования\r"
            "Студент : Иванов, группа : 101\r"
            "Всего вопросов : 10\r"
            "Получено ответов : 10\r"
            "Из них : 7 правильных и 3 неправильных\r"
            "\r"
            "До конца теста осталось 5 : 30");
}

TEST(ResultsText, LinesTable) {
  struct Case {
    const char* name;
    // After the surname and group come the questions asked, the position, the score, and the
    // minutes and seconds left. Answers are position less 2, so 12 gives 10; wrong is answers less
    // score, so position 5 with score 5 gives 3 - 5 = -2.
    RunSummary run;
    std::size_t line;  // 1-based
    std::string reads;
  } cases[] = {
      {"all ten answered", {"A", "1", 10, 12, 7, 5, 30}, 4, "Получено ответов : 10"},
      {"seven right of ten", {"A", "1", 10, 12, 7, 5, 30}, 5, "Из них : 7 правильных и 3 неправильных"},
      {"seconds above 9: no colon after the word, no zero", {"A", "1", 10, 12, 7, 5, 30}, 7,
       "До конца теста осталось 5 : 30"},
      {"seconds of 9 or less: colon after the word and a zero", {"A", "1", 10, 12, 7, 5, 7}, 7,
       "До конца теста осталось : 5 : 07"},
      {"ten seconds takes the long form", {"A", "1", 10, 12, 7, 0, 10}, 7, "До конца теста осталось 0 : 10"},
      {"after a time-out", {"A", "1", 10, 6, 2, 0, 0}, 7, "До конца теста осталось : 0 : 00"},
      {"time-out counts the question on screen", {"A", "1", 10, 6, 2, 0, 0}, 4, "Получено ответов : 4"},
      {"negative values take the short form", {"A", "1", 10, 12, 7, -1, -1}, 7, "До конца теста осталось : -1 : 0-1"},
      {"scores above 1 make wrong negative", {"A", "1", 3, 5, 5, 1, 0}, 5, "Из них : 5 правильных и -2 неправильных"},
      {"blank surname and empty group are shown as they are", {" ", "", 1, 3, 1, 1, 0}, 2,
       "Студент :  , группа : "},
      {"no questions", {"A", "1", 0, 2, 0, 0, 0}, 3, "Всего вопросов : 0"},
  };
  for (const auto& c : cases) {
    const auto lines = Lines(ResultsText(c.run));
    // Stops the test before a missing line is indexed below.
    ASSERT_EQ(lines.size(), 7u) << c.name;
    EXPECT_EQ(lines[c.line - 1], c.reads) << c.name;
  }
}

// The step is the first threshold that the total equals or exceeds, and 4 if there is none. So 4
// against 5, 8, 3 gives step 3, though the thresholds are not in order.
TEST(GradeStep, Table) {
  struct Case {
    const char* name;
    std::int32_t total;
    std::int32_t thresholds[4];
    int step;
  } cases[] = {
      {"total equal to the first threshold reaches it", 9, {9, 7, 5, 0}, 1},
      {"between first and second", 8, {9, 7, 5, 0}, 2},
      {"reaches only the third", 5, {9, 7, 5, 0}, 3},
      {"below the first three, above the fourth", 4, {9, 7, 5, 0}, 4},
      {"below all four still gives the last step", 0, {9, 7, 5, 3}, 4},
      {"thresholds out of order: first reached wins", 6, {5, 8, 3, 0}, 1},
      {"thresholds out of order: third reached", 4, {5, 8, 3, 0}, 3},
      {"no thresholds in the file: zero reaches the first", 0, {0, 0, 0, 0}, 1},
      {"negative total is compared signed", -1, {0, 0, 0, 0}, 4},
      {"negative threshold is reached by a negative total", -1, {-5, 0, 0, 0}, 1},
  };
  for (const auto& c : cases) {
    platform::RangeArray<std::int32_t, 1, kMaxThresholds> thresholds;
    // The program's array starts at 1 and the table's at 0.
    for (int i = 1; i <= 4; ++i) thresholds[i] = c.thresholds[i - 1];
    EXPECT_EQ(GradeStep(c.total, thresholds), c.step) << c.name;
  }
}

TEST(GradePicturePath, StepsNameTheFourDogs) {
  // Step and picture number add up to 6. The separator is a backslash, while the screen tests
  // create the same pictures with a forward slash.
  EXPECT_EQ(GradePicturePath(1), "image\\dog5.bmp");
  EXPECT_EQ(GradePicturePath(2), "image\\dog4.bmp");
  EXPECT_EQ(GradePicturePath(3), "image\\dog3.bmp");
  EXPECT_EQ(GradePicturePath(4), "image\\dog2.bmp");
}

}  // namespace
