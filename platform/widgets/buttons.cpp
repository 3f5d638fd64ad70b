// Push buttons, with and without a glyph. A button hands typed characters to
// its key-press handler first; an Enter the handler lets through presses it, as
// Space does. While a dialog is open, nothing but the program presses them.
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>

#include "platform/widgets/application.h"
#include "platform/widgets/dialog_keys.h"
#include "platform/widgets/widget_support.h"

namespace platform {
namespace {

class ButtonWidget : public QPushButton {
 public:
  explicit ButtonWidget(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
    setDefault(false);
  }
  Button* owner = nullptr;
  // The press that the next click ends began while a dialog was open.
  bool pressedUnderDialog = false;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    DeliverKeyPress(owner, owner->OnKeyPress, event, [this](QKeyEvent* kept) {
      if (kept->text() == QStringLiteral("\r")) {
        kept->accept();
        click();
      } else {
        QPushButton::keyPressEvent(kept);
      }
    });
  }
};

}  // namespace

Button::Button(Control* parent) : Button(parent, new ButtonWidget(WidgetOf(parent))) {}

Button::Button(Control* parent, QWidget* widget) : Control(parent, widget) {
  auto* button = static_cast<ButtonWidget*>(widget);
  button->resize(75, 25);
  // The pointer and the keys are kept from the window below a dialog, but
  // assistive technology presses a button itself, and its press clicks a moment
  // later, perhaps once the dialog is gone.
  QObject::connect(button, &QAbstractButton::pressed, button,
                   [button] { button->pressedUnderDialog = DialogKeys::AnyOpen(); });
  QObject::connect(button, &QAbstractButton::clicked, button, [this, button] {
    if (!button->pressedUnderDialog && !DialogKeys::AnyOpen()) Click();
  });
  button->owner = this;
}

Button::~Button() = default;

std::string Button::Caption() const { return FromQString(static_cast<QPushButton*>(Widget())->text()); }

void Button::SetCaption(const std::string& caption) { static_cast<QPushButton*>(Widget())->setText(ToQString(caption)); }

void Button::Click() {
  Guarded([this] {
    if (OnClick) OnClick(this);
  });
}

BitBtn::BitBtn(Control* parent) : Button(parent, new ButtonWidget(WidgetOf(parent))) {
  // Mirrored, a push button draws its icon after the caption.
  Widget()->setLayoutDirection(Qt::RightToLeft);
}

void BitBtn::SetGlyph(const std::string& resource) {
  auto* button = static_cast<QPushButton*>(Widget());
  button->setIcon(QPixmap::fromImage(WithBottomLeftTransparent(LoadResourceImage(resource))));
  button->setIconSize(QSize(16, 16));
}

void BitBtn::SetHint(const std::string& hint) { Widget()->setToolTip(ToQString(hint)); }

}  // namespace platform
