/*
 * Draws text, lines and bars on a PDF page, taking positions in millimetres and turning them into
 * the writer's dots just before painting. One vertical position, y_, is shared by these methods:
 * Line and Row move it down past what they drew, while Text, Cell, Rule and Bar leave it for the
 * caller to move.
 */
#include "sheet_page.h"

#include <QFontMetricsF>
#include <algorithm>

namespace {

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

// The resolution is in dots per inch, so perMm_ is dots per millimetre: 1200 dpi gives about 47.2.
// It has to stay declared before width_ and height_, which divide by it.
Page::Page(QPdfWriter& writer, QPainter& painter)
    : painter_(painter),
      perMm_(writer.resolution() / 25.4),
      width_(writer.width() / perMm_),
      height_(writer.height() / perMm_) {}

QFont Page::Sans(double points, bool bold) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

QFont Page::Mono(double points) {
  QFont font(QStringLiteral("Liberation Mono"));
  font.setPointSizeF(points);
  return font;
}

double Page::Text(double x, double width, const std::string& text, const QFont& font, int lines,
                  int align) {
  painter_.setFont(font);
  // Measured for the page's own device, since its dots are not the screen's.
  const QFontMetricsF metrics(font, painter_.device());
  const double most = metrics.lineSpacing() * lines;
  const QRectF box(x * perMm_, y_ * perMm_, width * perMm_, most);
  // A name without spaces breaks anywhere rather than running off the page.
  const int flags = align | Qt::AlignTop | Qt::TextWrapAnywhere;
  const QRectF needed = painter_.boundingRect(box, flags, Q(text));
  // As tall as the text needs, up to most; the clip hides the lines past that.
  const QRectF drawn(box.x(), box.y(), box.width(), std::min(needed.height(), most));
  painter_.save();
  painter_.setClipRect(drawn);
  painter_.drawText(drawn, flags, Q(text));
  painter_.restore();
  return drawn.height() / perMm_;
}

void Page::Line(const std::string& text, const QFont& font, int align, double after) {
  y_ += Text(0, width_, text, font, 4, align) + after;
}

void Page::Row(const std::string& label, const std::string& value, const QFont& valueFont) {
  const QFont labelFont = Sans(11);
  // How much further the value's baseline lies below its top than the label's does. The label is
  // drawn that much lower, or higher when negative, and its height is then counted from the
  // value's top.
  const double shift = (QFontMetricsF(valueFont, painter_.device()).ascent() -
                        QFontMetricsF(labelFont, painter_.device()).ascent()) /
                       perMm_;
  const double right = Text(kLabelWidth + 3, width_ - kLabelWidth - 3, value, valueFont);
  y_ += shift;
  const double left = Text(0, kLabelWidth, label, labelFont) + shift;
  y_ -= shift;
  y_ += std::max(left, right) + 1.8;
}

void Page::Cell(double x, double width, const std::string& text, const QFont& font, int align) {
  painter_.setFont(font);
  const QFontMetricsF metrics(font, painter_.device());
  const QString shown = metrics.elidedText(Q(text), Qt::ElideRight, width * perMm_);
  painter_.drawText(QRectF(x * perMm_, y_ * perMm_, width * perMm_, metrics.lineSpacing()),
                    align | Qt::AlignTop | Qt::TextSingleLine, shown);
}

double Page::LineHeight(const QFont& font) const {
  return QFontMetricsF(font, painter_.device()).lineSpacing() / perMm_;
}

void Page::Rule(double x, double width) {
  painter_.save();
  // The pen also colours text, so it is put back after the line.
  painter_.setPen(QPen(Qt::black, 0.3 * perMm_));
  painter_.drawLine(QPointF(x * perMm_, y_ * perMm_), QPointF((x + width) * perMm_, y_ * perMm_));
  painter_.restore();
}

void Page::Bar(double x, double width, double height, const char* fill) {
  // y grows downwards, so the bar's top lies height above the current position.
  painter_.fillRect(QRectF(x * perMm_, (y_ - height) * perMm_, width * perMm_, height * perMm_),
                    QColor(fill));
}
