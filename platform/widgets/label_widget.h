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

  // The caption laid out at the label's present width, in its present font,
  // the lines kept that can be seen in the parent from the label's place. The
  // result is kept for drawing at the width it comes to.
  LabelLayout Measure();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  LabelLayout MeasureSeeing(int seenLines);
  // The rows of the caption that can show in the parent, from the label's top.
  int SeenRows() const;
  // The layout for the present width, holding at least rowsNeeded lines where
  // the caption has them.
  const LabelLayout& LayoutForWidth(int rowsNeeded);

  QString caption_;
  Alignment alignment_ = Alignment::LeftJustify;
  bool wordWrap_ = false;
  LabelLayout layout_;
  int layoutWidth_ = -1;  // the width layout_ was made for; -1 when stale
};

}  // namespace platform
