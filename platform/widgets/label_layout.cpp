// The layout of a label's caption.
#include "platform/widgets/label_layout.h"

#include <QStringList>
#include <algorithm>

#include "platform/runtime/marks.h"

namespace platform {
namespace {

constexpr QChar kLineBreak(13);
constexpr QChar kBlank(u' ');

// A line of the caption with its marks resolved.
struct MarkedText {
  QString text;
  std::vector<int> underlined;
};

MarkedText ResolveMarks(QStringView raw) {
  MarkedText result;
  ForEachShownCharacter(raw, [&](qsizetype i, bool marked) {
    if (marked) result.underlined.push_back(static_cast<int>(result.text.size()));
    result.text += raw[i];
  });
  return result;
}

std::vector<QStringView> SplitLines(QStringView caption) {
  std::vector<QStringView> lines;
  qsizetype start = 0;
  for (;;) {
    const qsizetype end = caption.indexOf(kLineBreak, start);
    if (end < 0) {
      if (start < caption.size() || lines.empty()) lines.push_back(caption.mid(start));
      return lines;
    }
    lines.push_back(caption.mid(start, end - start));
    start = end + 1;
  }
}

LabelLine MakeLine(const MarkedText& marked, qsizetype start, qsizetype end, const MeasureText& measure) {
  LabelLine line;
  line.text = marked.text.mid(start, end - start);
  for (const int position : marked.underlined) {
    if (position >= start && position < end) line.underlined.push_back(position - static_cast<int>(start));
  }
  line.width = measure(line.text);
  return line;
}

// Greedy: each line takes words while the line, blanks between them included,
// stays within the width. Blanks where a line breaks are dropped; the blanks
// before the first word stay with it.
void WrapInto(const MarkedText& marked, int wrapWidth, const MeasureText& measure, std::vector<LabelLine>& lines) {
  const QString& text = marked.text;
  const qsizetype size = text.size();
  const auto skipBlanks = [&](qsizetype i) {
    while (i < size && text[i] == kBlank) ++i;
    return i;
  };
  const auto wordEnd = [&](qsizetype i) {
    while (i < size && text[i] != kBlank) ++i;
    return i;
  };
  qsizetype lineStart = 0;
  qsizetype lineEnd = wordEnd(skipBlanks(0));
  while (lineEnd < size) {
    const qsizetype next = skipBlanks(lineEnd);
    const qsizetype nextEnd = wordEnd(next);
    if (measure(text.mid(lineStart, nextEnd - lineStart)) <= wrapWidth) {
      lineEnd = nextEnd;
      continue;
    }
    lines.push_back(MakeLine(marked, lineStart, lineEnd, measure));
    if (next == size) return;  // only blanks were left
    lineStart = next;
    lineEnd = nextEnd;
  }
  lines.push_back(MakeLine(marked, lineStart, lineEnd, measure));
}

}  // namespace

LabelLayout LayOutLabel(const QString& caption, bool wordWrap, int wrapWidth, int lineHeight,
                        const MeasureText& measure) {
  LabelLayout layout;
  const QString text = caption.isEmpty() ? QString(kBlank) : caption;
  for (const QStringView raw : SplitLines(text)) {
    const MarkedText marked = ResolveMarks(raw);
    if (wordWrap) {
      WrapInto(marked, wrapWidth, measure, layout.lines);
    } else {
      layout.lines.push_back(MakeLine(marked, 0, marked.text.size(), measure));
    }
  }
  for (const LabelLine& line : layout.lines) layout.width = std::max(layout.width, line.width);
  layout.height = static_cast<int>(layout.lines.size()) * lineHeight;
  return layout;
}

QString DisplayedCaption(const QString& caption) {
  QStringList lines;
  for (const QStringView raw : SplitLines(caption)) lines.append(ResolveMarks(raw).text);
  return lines.join(u'\n');
}

}  // namespace platform
