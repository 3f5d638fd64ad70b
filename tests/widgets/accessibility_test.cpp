// What assistive technology learns of each control: its role and its text.
#include <QAccessible>
#include <QAccessibleInterface>

#include "widget_fixture.h"
#include "platform/widgets/widget_support.h"

namespace platform::testing {
namespace {

// Checks what Qt's accessibility layer reports for the controls of a form, using the role and the
// name that a screen reader would read out. Interface turns a control into the accessible
// interface of the Qt widget behind it, and each test builds its controls on the fixture's form
// and questions that interface. Texts are set through the controls and read back through Qt, so
// both sides have to agree.
QAccessibleInterface* Interface(const Control* control) {
  return QAccessible::queryAccessibleInterface(platform::WidgetOf(control));
}

class AccessibilityTest : public WidgetTest {};

TEST_F(AccessibilityTest, LabelIsStaticTextNamedByWhatItShows) {
  auto* label = new Label(form.get());
  // The ampersand marks a shortcut letter and must not be read out. The inner \r comes back as \n,
  // the one at the end is dropped, and the double space stays.
  label->SetCaption("&Вопрос  1\rиз 10\r");
  QAccessibleInterface* interface = Interface(label);
  ASSERT_NE(interface, nullptr);
  EXPECT_EQ(interface->role(), QAccessible::StaticText);
  EXPECT_EQ(interface->text(QAccessible::Name), QStringLiteral("Вопрос  1\nиз 10"));
  // The interface obtained before this change is asked again, so the name has to follow the
  // caption.
  label->SetCaption("Верно");
  EXPECT_EQ(interface->text(QAccessible::Name), QStringLiteral("Верно"));
}

TEST_F(AccessibilityTest, RadioButtonCarriesTheNameGivenToIt) {
  auto* radio = new RadioButton(form.get());
  radio->SetAccessibleName("Ответ 1");
  QAccessibleInterface* interface = Interface(radio);
  ASSERT_NE(interface, nullptr);
  EXPECT_EQ(interface->role(), QAccessible::RadioButton);
  EXPECT_EQ(interface->text(QAccessible::Name), QStringLiteral("Ответ 1"));
}

TEST_F(AccessibilityTest, ButtonsEditPictureAndFormHaveTheirRoles) {
  auto* button = new Button(form.get());
  button->SetCaption("The end");
  auto* edit = new Edit(form.get());
  auto* image = new Image(form.get());
  auto* panel = new Panel(form.get());
  form->SetCaption("Конец тестирования");
  EXPECT_EQ(Interface(button)->role(), QAccessible::Button);
  EXPECT_EQ(Interface(button)->text(QAccessible::Name), QStringLiteral("The end"));
  EXPECT_EQ(Interface(edit)->role(), QAccessible::EditableText);
  EXPECT_EQ(Interface(image)->role(), QAccessible::Graphic);
  EXPECT_EQ(Interface(panel)->role(), QAccessible::Pane);
  EXPECT_EQ(Interface(form.get())->text(QAccessible::Name), QStringLiteral("Конец тестирования"));
}

}  // namespace
}  // namespace platform::testing
