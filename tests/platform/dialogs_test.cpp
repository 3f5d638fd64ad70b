// The real modal boxes: their titles, icons and buttons, and the input dialog's
// OK, Cancel and length limit. Each test answers the dialog once it is open.
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "platform/widgets/dialogs_qt.h"
#include "widget_fixture.h"

namespace platform::testing {
namespace {

// Waits for the next modal dialog and hands it to answer.
void WhenDialogOpens(std::function<void(QWidget*)> answer) {
  // A modal call blocks its caller in a nested event loop, so the answer has to be armed before
  // the dialog is shown. The timer goes on ticking inside that loop, every 10 ms, until
  // activeModalWidget() reports a window.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, answer] {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      // Stopped first, so that no later tick can hand over the dialog again. The timer is inside
      // its own signal here, so it is left to deleteLater: deleting it at once would destroy the
      // running lambda and the answer it holds.
      poll->stop();
      poll->deleteLater();
      answer(dialog);
    }
  });
  poll->start(10);
}

struct BoxSeen {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
};

// Runs show against the real service and returns what the box looked like while it was open. The
// lambda may hold seen by reference because show does not return until the box is closed.
BoxSeen AnswerBox(const std::function<void(const DialogService&)>& show) {
  BoxSeen seen;
  WhenDialogOpens([&seen](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    ASSERT_NE(box, nullptr);
    seen = {box->windowTitle(), box->text(), box->icon(), static_cast<int>(box->buttons().size())};
    // Return presses the default button and ends the modal loop. The properties are copied before
    // it, while the box is certainly still there.
    QTest::keyClick(box, Qt::Key_Return);
  });
  show(QtDialogService());
  return seen;
}

class DialogsTest : public WidgetTest {};

TEST_F(DialogsTest, MessageBoxHasTheApplicationTitleAndOneButton) {
  // The carriage return in the message has to arrive in the box as a line feed.
  const BoxSeen seen = AnswerBox([](const DialogService& s) { s.message("Вопросов в тесте: 3\rбудет задано 3"); });
  EXPECT_EQ(seen.title, QStringLiteral("Kvarel"));
  EXPECT_EQ(seen.text, QStringLiteral("Вопросов в тесте: 3\nбудет задано 3"));
  EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
  EXPECT_EQ(seen.buttons, 1);
}

TEST_F(DialogsTest, WarningBoxHasItsOwnTitleAndIcon) {
  const BoxSeen seen = AnswerBox([](const DialogService& s) { s.warning("Пароль введен неверно"); });
  EXPECT_EQ(seen.title, QStringLiteral("Предупреждение"));
  EXPECT_EQ(seen.icon, QMessageBox::Warning);
  EXPECT_EQ(seen.buttons, 1);
}

TEST_F(DialogsTest, ErrorBoxHasTheApplicationTitleAndTheErrorIcon) {
  const BoxSeen seen = AnswerBox([](const DialogService& s) { s.error("Cannot open file <x>."); });
  EXPECT_EQ(seen.title, QStringLiteral("Kvarel"));
  EXPECT_EQ(seen.text, QStringLiteral("Cannot open file <x>."));
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.buttons, 1);
}

TEST_F(DialogsTest, InputOkOnEnterKeepsAtMost255Characters) {
  QString title;
  WhenDialogOpens([&title](QWidget* dialog) {
    title = dialog->windowTitle();
    auto* edit = dialog->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // 45 of the 300 typed characters must be dropped, which leaves the 255 compared below.
    QTest::keyClicks(edit, QString(300, u'x'));
    QTest::keyClick(edit, Qt::Key_Return);
  });
  std::string value;
  EXPECT_TRUE(QtDialogService().input("Регистрация", "Введите фамилию", value));
  EXPECT_EQ(title, QStringLiteral("Регистрация"));
  EXPECT_EQ(value, std::string(255, 'x'));
}

TEST_F(DialogsTest, InputCancelOnEscapeLeavesTheValue) {
  WhenDialogOpens([](QWidget* dialog) {
    QTest::keyClicks(dialog->findChild<QLineEdit*>(), "101");
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  std::string value = "before";
  // Although 101 was typed, Escape must give false and leave the caller's string as it was.
  EXPECT_FALSE(QtDialogService().input("Регистрация", "Введите номер группы", value));
  EXPECT_EQ(value, "before");
}

}  // namespace
}  // namespace platform::testing
