#pragma once
// How a label lays out its caption: lines at character 13, "&" marks, word
// wrap at blanks. Pure arithmetic on a measuring function, so the rule can be
// checked without a display. Internal to the platform layer.
#include <QString>
#include <climits>
#include <functional>
#include <vector>

namespace platform {

struct LabelLine {
  QString text;                 // as drawn: "&" marks taken out, "&&" as one "&"
  std::vector<int> underlined;  // positions in text of the marked characters
  int width = 0;
};

struct LabelLayout {
  std::vector<LabelLine> lines;  // the lines that can be seen, from the top
  int lineCount = 0;             // all lines
  int width = 0;                 // of the widest line
  int height = 0;                // of all lines
};

// The width of a text as drawn, and of one character drawn alone.
using MeasureText = std::function<int(const QString&)>;
using MeasureChar = std::function<int(QChar)>;

// Shaping a text costs far more than adding up its characters' widths, and a
// test file may hold megabytes of introduction: a line longer than this is
// measured by its characters, and drawn only this far (which is wider than
// any window).
inline constexpr int kLongestShapedLine = 1000;

// Lines at character 13 (a final one starts no line), an empty caption being one
// blank. With wordWrap, each line is also broken at blanks so that it stays
// within wrapWidth where its words allow; a single wider word keeps its line.
// Given charWidth, only the first seenLines lines are kept and measured by
// measure; the others, and lines longer than kLongestShapedLine, count with the
// sum of their characters' widths, so the cost stays in proportion to the
// caption's length.
LabelLayout LayOutLabel(const QString& caption, bool wordWrap, int wrapWidth, int lineHeight,
                        const MeasureText& measure, const MeasureChar& charWidth = {}, int seenLines = INT_MAX);

// The caption as a reader hears it: marks taken out, lines kept.
QString DisplayedCaption(const QString& caption);

}  // namespace platform
