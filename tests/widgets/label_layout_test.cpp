// The sizing rule of labels on a made-up font: every character 10 pixels wide,
// a blank 5, lines 20 high.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/widgets/label_layout.h"

namespace platform {
namespace {

constexpr int kLineHeight = 20;

int Measure(const QString& text) {
  int width = 0;
  // Widths simply add up, so the expected values can be worked out by hand: "aa bb" is 4 x 10 + 5
  // = 45.
  for (const QChar c : text) width += c == u' ' ? 5 : 10;
  return width;
}

// One row of the table: the inputs of LayOutLabel and the layout expected from them. The height
// isn't stored because it follows from the number of lines.
struct LayoutCase {
  const char* name;
  const char* caption;
  bool wordWrap;
  int wrapWidth;
  std::vector<const char*> lines;
  int width;
  // Positions count in the drawn text, after the marks are taken out. Leaving the field out skips
  // the check, while {{}} demands that the first line has no underline at all.
  std::vector<std::vector<int>> underlined = {};  // per line, where any
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of LayoutCase;
// failures then show the row's name.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// A row's name as a test name: its words joined by underscores.
std::string CaseName(const char* name) {
  std::string result = name;
  for (char& c : result) {
    // gtest allows just letters, digits and underscores in test names. The cast matters because
    // isalnum is undefined for negative char values. Two row names that differ only in punctuation
    // would collide here.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return result;
}

class LabelLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LabelLayoutTest, LinesAndSize) {
  const LayoutCase& c = GetParam();
  const LabelLayout layout = LayOutLabel(QString::fromUtf8(c.caption), c.wordWrap, c.wrapWidth, kLineHeight, Measure);
  std::vector<std::string> lines;
  for (const LabelLine& line : layout.lines) lines.push_back(line.text.toStdString());
  EXPECT_EQ(lines, std::vector<std::string>(c.lines.begin(), c.lines.end()));
  EXPECT_EQ(layout.width, c.width);
  EXPECT_EQ(layout.height, static_cast<int>(c.lines.size()) * kLineHeight);
  // The second bound keeps a layout with too few lines from being read past its end; the missing
  // lines are already reported by the comparison above.
  for (std::size_t i = 0; i < c.underlined.size() && i < layout.lines.size(); ++i) {
    EXPECT_EQ(layout.lines[i].underlined, c.underlined[i]) << "line " << i;
  }
}

// With wrap, the width is that of the widest resulting line, not the wrap width: "aa bb cc" at 60
// fits "aa bb" (45) but not the whole text (70), so it breaks there and the label becomes 45 wide.
// "aa" with two blanks is 30, too wide for 25, so the blanks go and 20 remains.
const LayoutCase kCases[] = {
    {"one line is as wide as its text", "abc", false, 0, {"abc"}, 30},
    {"character 13 starts a new line", "ab\rcdef", false, 0, {"ab", "cdef"}, 40},
    {"a final line break starts no line", "ab\r", false, 0, {"ab"}, 20},
    {"two final line breaks give one empty line", "ab\r\r", false, 0, {"ab", ""}, 20},
    {"a lone line break is one empty line", "\r", false, 0, {""}, 0},
    {"an empty text measures as one blank", "", false, 0, {" "}, 5},
    {"an empty text with wrap measures as one blank", "", true, 0, {" "}, 5},
    {"the width is the widest line", "a\rabcd\rab", false, 0, {"a", "abcd", "ab"}, 40},
    {"without wrap a narrow width changes nothing", "aa bb cc", false, 10, {"aa bb cc"}, 70},
    {"a mark is not drawn and underlines the next character", "&File", false, 0, {"File"}, 40, {{0}}},
    {"a double mark draws one ampersand", "a&&b", false, 0, {"a&b"}, 30, {{}}},
    {"a mark before a blank underlines the blank", "a& b", false, 0, {"a b"}, 25, {{1}}},
    {"a final mark draws nothing", "ab&", false, 0, {"ab"}, 20, {{}}},
    {"wrap breaks at the last blank that fits", "aa bb cc", true, 60, {"aa bb", "cc"}, 45},
    {"a line exactly as wide as the label fits", "aa bb cc", true, 45, {"aa bb", "cc"}, 45},
    {"a word wider than the label widens it", "aaaaaaaa b", true, 30, {"aaaaaaaa", "b"}, 80},
    {"wrap keeps the text's own line breaks", "aa\rbb cc", true, 100, {"aa", "bb cc"}, 45},
    {"blanks where a line breaks are dropped", "aa   bb", true, 30, {"aa", "bb"}, 20},
    {"blanks before the first word stay with it", "  aa bb", true, 40, {"  aa", "bb"}, 30},
    {"trailing blanks that fit are kept", "aa ", true, 100, {"aa "}, 25},
    {"trailing blanks that do not fit are dropped", "aa  ", true, 25, {"aa"}, 20},
    {"marks keep their place in a wrapped line", "aa &bb &&c", true, 30, {"aa", "bb", "&c"}, 20,
     {{}, {0}, {}}},
    {"every word on its own line in a label narrower than all", "ab cd ef", true, 1, {"ab", "cd", "ef"}, 20},
};

INSTANTIATE_TEST_SUITE_P(Rule, LabelLayoutTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return CaseName(info.param.name); });

// Agrees with Measure for each character, so a line gives the same width whether it is shaped or
// counted.
int CharWidth(QChar c) { return c == u' ' ? 5 : 10; }

// A label with megabytes of caption must not shape them all: only what can be
// seen is kept and shaped, the rest counts by its characters' widths.
TEST(LabelLayoutCost, LinesBelowWhatCanBeSeenAreCountedNotKept) {
  // In the first row the widest line is the third, which isn't kept: "cc&cc" counts 40, not 50, so
  // marks are left out of counted lines too. In the second, wrapping at 45 gives "aa bb", "cc dd",
  // "ee ff" and "gg", of which one is kept.
  struct Case {
    const char* name;
    const char* caption;
    bool wordWrap;
    std::vector<const char*> kept;
    int lineCount;
    int width;
  } cases[] = {
      {"lines", "a\rbb\rcc&cc\r&&d", false, {"a", "bb"}, 4, 40},
      {"wrapped lines", "aa bb cc dd ee ff gg", true, {"aa bb"}, 4, 45},
  };
  for (const auto& c : cases) {
    int shaped = 0;
    const auto measure = [&shaped](const QString& text) {
      ++shaped;
      return Measure(text);
    };
    // Passed as the number of lines that can be seen, so the layout must keep exactly the lines
    // listed in kept.
    const int seen = static_cast<int>(c.kept.size());
    const LabelLayout layout = LayOutLabel(QString::fromUtf8(c.caption), c.wordWrap, 45, kLineHeight, measure, CharWidth, seen);
    std::vector<std::string> kept;
    for (const LabelLine& line : layout.lines) kept.push_back(line.text.toStdString());
    EXPECT_EQ(kept, std::vector<std::string>(c.kept.begin(), c.kept.end())) << c.name;
    EXPECT_EQ(layout.lineCount, c.lineCount) << c.name;
    // The height covers the lines that were counted as well as those kept; otherwise the label
    // would be too short for its caption.
    EXPECT_EQ(layout.height, c.lineCount * kLineHeight) << c.name;
    EXPECT_EQ(layout.width, c.width) << c.name;
    if (!c.wordWrap) {
      // Without wrap each kept line is measured once and the others not at all, which makes 2
      // calls for the first row.
      EXPECT_EQ(shaped, seen) << c.name;
    }
  }
}

TEST(LabelLayoutCost, ALineTooLongToShapeCountsByItsCharacters) {
  int shaped = 0;
  const auto measure = [&shaped](const QString& text) {
    ++shaped;
    return Measure(text);
  };
  // One character above the limit is the shortest line that must not be shaped.
  const QString line(kLongestShapedLine + 1, u'a');
  const LabelLayout layout = LayOutLabel(line, false, 0, kLineHeight, measure, CharWidth, 10);
  EXPECT_EQ(shaped, 0);
  EXPECT_EQ(layout.width, 10 * (kLongestShapedLine + 1));
  ASSERT_EQ(layout.lines.size(), 1u);
  // The line is still kept whole for drawing; its length changes how the width is found, not the
  // text.
  EXPECT_EQ(layout.lines[0].text, line);
}

TEST(DisplayedCaption, TakesMarksOutAndKeepsLines) {
  // A single mark disappears, a double one becomes one ampersand, character 13 becomes a newline
  // and one final break is dropped.
  EXPECT_EQ(DisplayedCaption(QString::fromUtf8("&Вопрос\rодин && два\r")), QString::fromUtf8("Вопрос\nодин & два"));
  // A mark right before a line break vanishes without swallowing the break, and of two final
  // breaks one remains.
  EXPECT_EQ(DisplayedCaption(QString::fromUtf8("a&\rb&\r\r")), QString::fromUtf8("a\nb\n"));
  EXPECT_EQ(DisplayedCaption(QString::fromUtf8("\r")), QString());
}

}  // namespace
}  // namespace platform
