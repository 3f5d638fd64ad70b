// Drawing a label's caption.
#include "platform/widgets/label_widget.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "platform/widgets/accessibility.h"

namespace platform {

LabelWidget::LabelWidget(QWidget* parent) : QWidget(parent) {
  SetAccessibleRole(this, QAccessible::StaticText);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAutoFillBackground(true);
}

void LabelWidget::SetCaption(const QString& caption) {
  caption_ = caption;
  layoutWidth_ = -1;
  setAccessibleName(DisplayedCaption(caption));
  update();
}

void LabelWidget::SetAlignment(Alignment alignment) {
  alignment_ = alignment;
  update();
}

void LabelWidget::SetWordWrap(bool wrap) {
  wordWrap_ = wrap;
  layoutWidth_ = -1;
  update();
}

LabelLayout LabelWidget::Measure() {
  const QFontMetrics metrics(font());
  layout_ = LayOutLabel(caption_, wordWrap_, width(), metrics.height(),
                        [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
  layoutWidth_ = layout_.width;
  return layout_;
}

const LabelLayout& LabelWidget::LayoutForWidth() {
  if (layoutWidth_ != width()) {
    Measure();
    layoutWidth_ = width();
  }
  return layout_;
}

void LabelWidget::paintEvent(QPaintEvent*) {
  const LabelLayout& layout = LayoutForWidth();
  const QFontMetrics metrics(font());
  QPainter painter(this);
  const QColor color = palette().color(QPalette::WindowText);
  painter.setPen(color);
  int top = 0;
  for (const LabelLine& line : layout.lines) {
    int left = 0;
    if (alignment_ == Alignment::RightJustify) left = width() - line.width;
    if (alignment_ == Alignment::Center) left = (width() - line.width) / 2;
    const int baseline = top + metrics.ascent();
    painter.drawText(left, baseline, line.text);
    for (const int position : line.underlined) {
      const int length = line.text.at(position).isHighSurrogate() ? 2 : 1;
      const int x = left + metrics.horizontalAdvance(line.text.left(position));
      const int underlineWidth = metrics.horizontalAdvance(line.text.mid(position, length));
      painter.fillRect(x, baseline + metrics.underlinePos(), underlineWidth, std::max(1, metrics.lineWidth()), color);
    }
    top += metrics.height();
  }
}

void LabelWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) layoutWidth_ = -1;
  QWidget::changeEvent(event);
}

}  // namespace platform
