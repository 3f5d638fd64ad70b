// Radio buttons: the radio buttons on one parent form one group. A button's
// click handler runs each time it becomes checked, whether clicked or set.
#include <QButtonGroup>
#include <QRadioButton>

#include "platform/widgets/application.h"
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

 protected:
  void nextCheckState() override {
    if (!isChecked()) setChecked(true);
  }
};

}  // namespace

RadioButton::RadioButton(Control* parent) : Control(parent, new RadioWidget(WidgetOf(parent))) {
  auto* radio = static_cast<RadioWidget*>(Widget());
  radio->resize(113, 17);
  QObject::connect(radio, &QAbstractButton::toggled, radio, [this, radio](bool checked) {
    if (!checked) return;
    for (auto* sibling : radio->parentWidget()->findChildren<RadioWidget*>(Qt::FindDirectChildrenOnly)) {
      if (sibling != radio) sibling->setChecked(false);
    }
    Guarded([this] {
      if (OnClick) OnClick(this);
    });
  });
}

bool RadioButton::Checked() const { return static_cast<QRadioButton*>(Widget())->isChecked(); }

void RadioButton::SetChecked(bool checked) { static_cast<QRadioButton*>(Widget())->setChecked(checked); }

void RadioButton::SetAccessibleName(const std::string& name) { Widget()->setAccessibleName(ToQString(name)); }

}  // namespace platform
