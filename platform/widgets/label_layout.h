#pragma once
// How a label lays out its caption: lines at character 13, "&" marks, word
// wrap at blanks. Pure arithmetic on a measuring function, so the rule can be
// checked without a display. Internal to the platform layer.
#include <QString>
#include <functional>
#include <vector>

namespace platform {

struct LabelLine {
  QString text;                 // as drawn: "&" marks taken out, "&&" as one "&"
  std::vector<int> underlined;  // positions in text of the marked characters
  int width = 0;
};

struct LabelLayout {
  std::vector<LabelLine> lines;
  int width = 0;   // of the widest line
  int height = 0;  // of all lines
};

// The width of a text as drawn.
using MeasureText = std::function<int(const QString&)>;

// Lines at character 13 (a final one starts no line), an empty caption being one
// blank. With wordWrap, each line is also broken at blanks so that it stays
// within wrapWidth where its words allow; a single wider word keeps its line.
LabelLayout LayOutLabel(const QString& caption, bool wordWrap, int wrapWidth, int lineHeight,
                        const MeasureText& measure);

// The caption as a reader hears it: marks taken out, lines kept.
QString DisplayedCaption(const QString& caption);

}  // namespace platform
