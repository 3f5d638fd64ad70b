// Radio buttons: the radio buttons on one parent form one group. A button's
// click handler runs each time it becomes checked, whether clicked or set. For
// the keyboard the group is one stop: Tab enters it at the checked button (or
// the first shown), the arrow keys move the check among the shown buttons.
// While a dialog is open, only the program checks or unchecks them.
#include <QButtonGroup>
#include <QKeyEvent>
#include <QRadioButton>
#include <QSignalBlocker>
#include <utility>

#include "platform/widgets/application.h"
#include "platform/widgets/dialog_keys.h"
#include "platform/widgets/widget_support.h"

namespace platform {
namespace {

// Qt's exclusive groups cannot be emptied from code, so the group is kept here
// and a click only ever checks. The button sits in a group of its own that is
// not exclusive: it stays auto-exclusive, which is what makes assistive
// technology see a radio button, while the group keeps Qt out of the checking.
class RadioWidget : public QRadioButton {
 public:
  explicit RadioWidget(QWidget* parent) : QRadioButton(parent) {
    auto* ownGroup = new QButtonGroup(this);
    ownGroup->setExclusive(false);
    ownGroup->addButton(this);
  }

  // Set while the program itself checks or unchecks the button.
  bool fromCode = false;
  // The press under way began while a dialog was open.
  bool pressedUnderDialog = false;

  // The group's buttons on the parent, in the order they were made.
  QList<RadioWidget*> Group() const {
    return parentWidget()->findChildren<RadioWidget*>(Qt::FindDirectChildrenOnly);
  }

  // Only the button that Tab enters the group at is a tab stop; the others are
  // reached with the arrow keys or the mouse.
  void UpdateTabStop() {
    if (parentWidget() == nullptr) return;
    const QList<RadioWidget*> group = Group();
    RadioWidget* entry = nullptr;
    for (RadioWidget* button : group) {
      if (!Reachable(button)) continue;
      if (button->isChecked()) {
        entry = button;
        break;
      }
      if (entry == nullptr) entry = button;
    }
    for (RadioWidget* button : group) button->setFocusPolicy(button == entry ? Qt::StrongFocus : Qt::ClickFocus);
  }

  void setVisible(bool visible) override {
    QRadioButton::setVisible(visible);
    UpdateTabStop();
  }

 protected:
  void changeEvent(QEvent* event) override {
    QRadioButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) UpdateTabStop();
  }

  void nextCheckState() override {
    if (!isChecked()) setChecked(true);
  }

  void keyPressEvent(QKeyEvent* event) override {
    int step = 0;
    switch (event->key()) {
      case Qt::Key_Up:
      case Qt::Key_Left:
        step = -1;
        break;
      case Qt::Key_Down:
      case Qt::Key_Right:
        step = 1;
        break;
      default:
        QRadioButton::keyPressEvent(event);
        return;
    }
    event->accept();
    const QList<RadioWidget*> group = Group();
    const qsizetype count = group.size();
    const qsizetype here = group.indexOf(this);
    // From the last shown button the check goes round to the first.
    for (qsizetype i = 1; i < count; ++i) {
      RadioWidget* next = group[((here + step * i) % count + count) % count];
      if (Reachable(next)) {
        next->setFocus(Qt::TabFocusReason);
        next->setChecked(true);
        return;
      }
    }
  }

 private:
  static bool Reachable(const QWidget* button) { return !button->isHidden() && button->isEnabled(); }
};

}  // namespace

RadioButton::RadioButton(Control* parent) : Control(parent, new RadioWidget(WidgetOf(parent))) {
  auto* radio = static_cast<RadioWidget*>(Widget());
  radio->resize(113, 17);
  // The pointer and the keys are kept from the window below a dialog, but
  // assistive technology toggles a button itself, or presses it, which checks
  // it a moment later, perhaps once the dialog is gone: the change is taken back.
  QObject::connect(radio, &QAbstractButton::pressed, radio,
                   [radio] { radio->pressedUnderDialog = DialogKeys::AnyOpen(); });
  QObject::connect(radio, &QAbstractButton::released, radio, [radio] { radio->pressedUnderDialog = false; });
  QObject::connect(radio, &QAbstractButton::toggled, radio, [this, radio](bool checked) {
    const bool fromCode = std::exchange(radio->fromCode, false);
    if (!fromCode && (radio->pressedUnderDialog || DialogKeys::AnyOpen())) {
      const QSignalBlocker quiet(radio);
      radio->setChecked(!checked);
      return;
    }
    if (!checked) {
      radio->UpdateTabStop();
      return;
    }
    // Quietly: under a dialog their handlers would take the change for an
    // outsider's. The group's tab stop is brought up to date below.
    for (auto* sibling : radio->Group()) {
      const QSignalBlocker quiet(sibling);
      if (sibling != radio) sibling->setChecked(false);
    }
    radio->UpdateTabStop();
    Guarded([this] {
      if (OnClick) OnClick(this);
    });
  });
}

bool RadioButton::Checked() const { return static_cast<QRadioButton*>(Widget())->isChecked(); }

void RadioButton::SetChecked(bool checked) {
  auto* radio = static_cast<RadioWidget*>(Widget());
  radio->fromCode = true;
  radio->setChecked(checked);
  radio->fromCode = false;
}

void RadioButton::SetAccessibleName(const std::string& name) { Widget()->setAccessibleName(ToQString(name)); }

}  // namespace platform
