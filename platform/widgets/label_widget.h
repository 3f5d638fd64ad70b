#pragma once
// The surface of a label: draws its caption line by line, each line aligned in
// the label's box and its marked characters underlined. Internal to the platform
// layer.
#include <QWidget>

#include "platform/widgets/controls.h"
#include "platform/widgets/label_layout.h"

namespace platform {

class LabelWidget : public QWidget {
 public:
  explicit LabelWidget(QWidget* parent);

  void SetCaption(const QString& caption);
  void SetAlignment(Alignment alignment);
  void SetWordWrap(bool wrap);

  // The caption laid out at the label's present width, in its present font. The
  // result is kept for drawing at the width it comes to.
  LabelLayout Measure();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  const LabelLayout& LayoutForWidth();

  QString caption_;
  Alignment alignment_ = Alignment::LeftJustify;
  bool wordWrap_ = false;
  LabelLayout layout_;
  int layoutWidth_ = -1;  // the width layout_ was made for; -1 when stale
};

}  // namespace platform
