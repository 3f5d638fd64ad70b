// Drawing a label's caption.
#include "platform/widgets/label_widget.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <vector>

#include "platform/widgets/accessibility.h"

namespace platform {

// Mouse events pass through the label to whatever lies beneath it, so a label never takes a click
// itself.
LabelWidget::LabelWidget(QWidget* parent) : QWidget(parent) {
  SetAccessibleRole(this, QAccessible::StaticText);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAutoFillBackground(true);
}

// Setting layoutWidth_ to -1 marks the kept layout stale, since no widget has that width; the next
// paint lays the new caption out. The accessible name comes from DisplayedCaption, not from the
// raw caption.
void LabelWidget::SetCaption(const QString& caption) {
  caption_ = caption;
  layoutWidth_ = -1;
  setAccessibleName(DisplayedCaption(caption));
  update();
}

// The kept layout stays valid here: alignment only shifts each line's left edge, which paintEvent
// works out anew each time.
void LabelWidget::SetAlignment(Alignment alignment) {
  alignment_ = alignment;
  update();
}

void LabelWidget::SetWordWrap(bool wrap) {
  wordWrap_ = wrap;
  layoutWidth_ = -1;
  update();
}

LabelLayout LabelWidget::Measure() { return MeasureSeeing(SeenRows()); }

int LabelWidget::SeenRows() const {
  if (parentWidget() == nullptr) return INT_MAX;
  return std::max(1, (parentWidget()->height() - y()) / QFontMetrics(font()).height() + 1);
}

LabelLayout LabelWidget::MeasureSeeing(int seenLines) {
  const QFontMetrics metrics(font());
  // Lines measured by their characters are the long ones: each character's
  // width is asked of the font once.
  std::vector<int> charWidths;
  const auto charWidth = [&](QChar c) {
    // The table has a slot for every UTF-16 unit and is allocated only when the first character is
    // measured, so captions that never need it don't pay for it. -1 means not asked yet.
    if (charWidths.empty()) charWidths.assign(0x10000, -1);
    int& width = charWidths[c.unicode()];
    if (width < 0) width = metrics.horizontalAdvance(c);
    return width;
  };
  layout_ = LayOutLabel(
      caption_, wordWrap_, width(), metrics.height(),
      [&metrics](const QString& text) { return metrics.horizontalAdvance(text); }, charWidth, seenLines);
  // This is the width the layout comes to, not the widget's present one. If the label is then
  // resized to it, the next paint reuses the layout instead of measuring again.
  layoutWidth_ = std::min(layout_.width, QWIDGETSIZE_MAX);
  return layout_;
}

const LabelLayout& LabelWidget::LayoutForWidth(int rowsNeeded) {
  // Ten lines of which three are kept, with five rows needed, gives 3 < 5 and a new layout. A
  // caption of three lines, all kept, gives 3 < 3 and stays as it is.
  const bool linesMissing = static_cast<int>(layout_.lines.size()) < std::min(rowsNeeded, layout_.lineCount);
  if (layoutWidth_ != width() || linesMissing) {
    MeasureSeeing(std::max(rowsNeeded, SeenRows()));
    // Replaces the width MeasureSeeing has just stored; without this, a label wider or narrower
    // than its text would be laid out again on every paint.
    layoutWidth_ = width();
  }
  return layout_;
}

// Only the rows that the paint reaches are drawn, each no further than a
// shaped line reaches.
void LabelWidget::paintEvent(QPaintEvent* event) {
  const QFontMetrics metrics(font());
  const int lineHeight = metrics.height();
  const QRect area = event->rect();
  const LabelLayout& layout = LayoutForWidth(area.bottom() / lineHeight + 1);
  QPainter painter(this);
  const QColor color = palette().color(QPalette::WindowText);
  painter.setPen(color);
  const int last = std::min<int>(static_cast<int>(layout.lines.size()), area.bottom() / lineHeight + 1);
  // With 16-pixel lines and an area from 20 to 50, this draws rows 1 to 3.
  for (int row = std::max(0, area.top() / lineHeight); row < last; ++row) {
    const LabelLine& line = layout.lines[row];
    int left = 0;
    if (alignment_ == Alignment::RightJustify) left = width() - line.width;
    if (alignment_ == Alignment::Center) left = (width() - line.width) / 2;
    const int baseline = row * lineHeight + metrics.ascent();
    const QString drawn = line.text.left(kLongestShapedLine);
    painter.drawText(left, baseline, drawn);
    if (line.underlined.empty()) continue;
    // One shaping of the line gives every marked character's place.
    QTextLayout shaped(drawn, font());
    shaped.beginLayout();
    const QTextLine shapedLine = shaped.createLine();
    shaped.endLayout();
    for (const int position : line.underlined) {
      // Stopping at the first position past the cut relies on the positions being in ascending
      // order.
      if (position >= drawn.size()) break;
      const int length = drawn.at(position).isHighSurrogate() ? 2 : 1;
      const int x = left + qRound(shapedLine.cursorToX(position));
      // Rounding both ends, rather than their difference, makes the underlines of neighbouring
      // characters meet without a gap or overlap.
      const int underlineWidth = qRound(shapedLine.cursorToX(position + length)) - qRound(shapedLine.cursorToX(position));
      painter.fillRect(x, baseline + metrics.underlinePos(), underlineWidth, std::max(1, metrics.lineWidth()), color);
    }
  }
}

void LabelWidget::changeEvent(QEvent* event) {
  // Line widths and heights depend on the font, so the kept layout no longer holds.
  if (event->type() == QEvent::FontChange) layoutWidth_ = -1;
  QWidget::changeEvent(event);
}

}  // namespace platform
