// Labels: a caption drawn on the parent's surface that sizes itself to its text.
#include "platform/widgets/label_widget.h"
#include "platform/widgets/widget_support.h"

namespace platform {

struct Label::Impl {
  LabelWidget* widget;
  std::string caption;
  Alignment alignment = Alignment::LeftJustify;
  bool wordWrap = false;
  bool autoSize = true;

  // A right-aligned label grows to the left; every other one to the right.
  void AdjustBounds() const {
    if (!autoSize) return;
    const LabelLayout layout = widget->Measure();
    int left = widget->x();
    if (alignment == Alignment::RightJustify) left += widget->width() - layout.width;
    widget->setGeometry(left, widget->y(), layout.width, layout.height);
  }
};

Label::Label(Control* parent)
    : Control(parent, new LabelWidget(WidgetOf(parent))), d_(std::make_unique<Impl>()) {
  d_->widget = static_cast<LabelWidget*>(Widget());
  d_->AdjustBounds();
}

Label::~Label() = default;

const std::string& Label::Caption() const { return d_->caption; }

void Label::SetCaption(const std::string& caption) {
  if (caption == d_->caption) return;
  d_->caption = caption;
  d_->widget->SetCaption(ToQString(caption));
  d_->AdjustBounds();
}

Alignment Label::GetAlignment() const { return d_->alignment; }

void Label::SetAlignment(Alignment alignment) {
  d_->alignment = alignment;
  d_->widget->SetAlignment(alignment);
}

bool Label::WordWrap() const { return d_->wordWrap; }

void Label::SetWordWrap(bool wrap) {
  d_->wordWrap = wrap;
  d_->widget->SetWordWrap(wrap);
  d_->AdjustBounds();
}

bool Label::AutoSize() const { return d_->autoSize; }

void Label::SetAutoSize(bool autoSize) {
  d_->autoSize = autoSize;
  d_->AdjustBounds();
}

// An opaque label fills its box with its parent's colour, covering what lies
// under it.
void Label::SetTransparent(bool transparent) {
  d_->widget->setAutoFillBackground(!transparent);
  d_->widget->update();
}

void Label::SetFont(const Font& font) {
  Control::SetFont(font);
  d_->AdjustBounds();
}

}  // namespace platform
