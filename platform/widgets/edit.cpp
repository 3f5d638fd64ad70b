// The edit field: one line of text, typed characters offered to the key-press
// handler first, every change of the text reported. While a dialog is open,
// only the program changes the text.
#include <QKeyEvent>
#include <QLineEdit>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <utility>

#include "platform/widgets/application.h"
#include "platform/widgets/dialog_keys.h"
#include "platform/widgets/widget_support.h"

namespace platform {
namespace {

class EditWidget : public QLineEdit {
 public:
  explicit EditWidget(QWidget* parent) : QLineEdit(parent) {}
  Edit* owner = nullptr;
  // Set while the program itself sets the text.
  bool fromCode = false;
  // The text the change handler last saw.
  QString reported;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    DeliverKeyPress(owner, owner->OnKeyPress, event, [this](QKeyEvent* kept) { QLineEdit::keyPressEvent(kept); });
  }
};

// Qt takes the masking character from the style, so the field gets a style of
// its own that names it.
class PasswordStyle : public QProxyStyle {
 public:
  explicit PasswordStyle(char32_t passwordChar) : passwordChar_(passwordChar) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return static_cast<int>(passwordChar_);
    if (hint == SH_LineEdit_PasswordMaskDelay) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }

 private:
  char32_t passwordChar_;
};

}  // namespace

Edit::Edit(Control* parent) : Control(parent, new EditWidget(WidgetOf(parent))) {
  auto* edit = static_cast<EditWidget*>(Widget());
  edit->owner = this;
  edit->resize(121, 21);
  QObject::connect(edit, &QLineEdit::textChanged, edit, [this, edit](const QString& text) {
    // The pointer and the keys are kept from the window below a dialog, but
    // assistive technology sets the text itself: the change is taken back.
    if (!std::exchange(edit->fromCode, false) && DialogKeys::AnyOpen()) {
      const QSignalBlocker quiet(edit);
      edit->setText(edit->reported);
      return;
    }
    edit->reported = text;
    Guarded([this] {
      if (OnChange) OnChange(this);
    });
  });
}

std::string Edit::Text() const { return FromQString(static_cast<QLineEdit*>(Widget())->text()); }

void Edit::SetText(const std::string& text) {
  auto* edit = static_cast<EditWidget*>(Widget());
  edit->fromCode = true;
  edit->setText(ToQString(text));
  edit->fromCode = false;
}

void Edit::SetPasswordChar(char32_t passwordChar) {
  auto* edit = static_cast<QLineEdit*>(Widget());
  if (passwordChar == 0) {
    edit->setEchoMode(QLineEdit::Normal);
    return;
  }
  auto* style = new PasswordStyle(passwordChar);
  style->setParent(edit);
  edit->setStyle(style);
  edit->setEchoMode(QLineEdit::Password);
}

}  // namespace platform
