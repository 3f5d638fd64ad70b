// The layout of a label's caption.
#include "platform/widgets/label_layout.h"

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
  if (!raw.contains(u'&')) {
    result.text = raw.toString();
    return result;
  }
  result.text.reserve(raw.size());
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

// Adds the lines one by one, keeping those that can be seen and measuring each
// as exactly as its cost allows.
class LayoutBuilder {
 public:
  LayoutBuilder(LabelLayout& layout, const MeasureText& measure, const MeasureChar& charWidth, int seenLines)
      : layout_(layout), measure_(measure), charWidth_(charWidth), seenLines_(charWidth ? seenLines : INT_MAX) {}

  bool NextIsSeen() const { return layout_.lineCount < seenLines_; }

  // The width of a part of a line that would be the next line.
  int Width(QStringView text) const {
    if (!charWidth_ || (NextIsSeen() && text.size() <= kLongestShapedLine)) return measure_(text.toString());
    int width = 0;
    for (const QChar c : text) width += charWidth_(c);
    return width;
  }

  void Add(const MarkedText& marked, qsizetype start, qsizetype end) {
    const QStringView text = QStringView(marked.text).mid(start, end - start);
    const int width = Width(text);
    if (NextIsSeen()) {
      LabelLine line;
      line.text = text.toString();
      const auto first = std::lower_bound(marked.underlined.begin(), marked.underlined.end(), start);
      for (auto mark = first; mark != marked.underlined.end() && *mark < end; ++mark)
        line.underlined.push_back(*mark - static_cast<int>(start));
      line.width = width;
      layout_.lines.push_back(std::move(line));
    }
    Count(width);
  }

  // A whole line that cannot be seen, straight from the caption: measured
  // without a copy, marks left out as they would be.
  void AddUnseen(QStringView raw) {
    int width = 0;
    ForEachShownCharacter(raw, [&](qsizetype i, bool) { width += charWidth_(raw[i]); });
    Count(width);
  }

 private:
  void Count(int width) {
    ++layout_.lineCount;
    layout_.width = std::max(layout_.width, width);
  }

  LabelLayout& layout_;
  const MeasureText& measure_;
  const MeasureChar& charWidth_;
  const int seenLines_;
};

// Greedy: each line takes words while the line, blanks between them included,
// stays within the width. Blanks where a line breaks are dropped; the blanks
// before the first word stay with it.
void WrapInto(const MarkedText& marked, int wrapWidth, LayoutBuilder& builder) {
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
    if (builder.Width(QStringView(text).mid(lineStart, nextEnd - lineStart)) <= wrapWidth) {
      lineEnd = nextEnd;
      continue;
    }
    builder.Add(marked, lineStart, lineEnd);
    if (next == size) return;  // only blanks were left
    lineStart = next;
    lineEnd = nextEnd;
  }
  builder.Add(marked, lineStart, lineEnd);
}

}  // namespace

LabelLayout LayOutLabel(const QString& caption, bool wordWrap, int wrapWidth, int lineHeight,
                        const MeasureText& measure, const MeasureChar& charWidth, int seenLines) {
  LabelLayout layout;
  LayoutBuilder builder(layout, measure, charWidth, seenLines);
  const QString text = caption.isEmpty() ? QString(kBlank) : caption;
  for (const QStringView raw : SplitLines(text)) {
    if (!wordWrap && !builder.NextIsSeen()) {
      builder.AddUnseen(raw);
      continue;
    }
    const MarkedText marked = ResolveMarks(raw);
    if (wordWrap) {
      WrapInto(marked, wrapWidth, builder);
    } else {
      builder.Add(marked, 0, marked.text.size());
    }
  }
  layout.height = static_cast<int>(std::min<qint64>(qint64{layout.lineCount} * lineHeight, INT_MAX));
  return layout;
}

QString DisplayedCaption(const QString& caption) {
  QString shown;
  shown.reserve(caption.size());
  bool first = true;
  for (const QStringView line : SplitLines(caption)) {
    if (!first) shown += u'\n';
    first = false;
    ForEachShownCharacter(line, [&](qsizetype i, bool) { shown += line[i]; });
  }
  return shown;
}

}  // namespace platform
