#pragma once
// One printed page, drawn top down in millimetres from the corner of its
// printable area: lines, labels with their values, cells cut short, rules
// and bars, in the Liberation faces.
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <string>

class Page {
 public:
  Page(QPdfWriter& writer, QPainter& painter);

  double Width() const { return width_; }
  double Height() const { return height_; }
  double Y() const { return y_; }
  void MoveTo(double y) { y_ = y; }
  void Skip(double mm) { y_ += mm; }

  static QFont Sans(double points, bool bold = false);
  static QFont Mono(double points);

  // Wrapped within the box from x, at most lines lines; how tall it came out,
  // in mm. A text longer than any real name is cut at four lines, so that
  // the longest texts a record may carry still leave room for the signatures.
  double Text(double x, double width, const std::string& text, const QFont& font, int lines = 4,
              int align = Qt::AlignLeft);

  // A whole line of text; the line moves down past it.
  void Line(const std::string& text, const QFont& font, int align = Qt::AlignLeft,
            double after = 2);

  // A label and its value side by side, on one baseline whatever the value's
  // size; the line moves down past the taller.
  void Row(const std::string& label, const std::string& value, const QFont& valueFont = Sans(11));

  // One line in a box of its own, cut short with an ellipsis when it does not fit.
  void Cell(double x, double width, const std::string& text, const QFont& font,
            int align = Qt::AlignLeft);
  double LineHeight(const QFont& font) const;

  // A line to sign on, from x.
  void Rule(double x, double width);
  // A bar standing on the line, height mm tall.
  void Bar(double x, double width, double height, const char* fill);

  static constexpr double kLabelWidth = 58;

 private:
  QPainter& painter_;
  double perMm_, width_, height_;
  double y_ = 0;
};
