// The real modal boxes: their titles, icons and buttons, and the input dialog's
// OK, Cancel and length limit. Each test answers the dialog once it is open.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QFontMetrics>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QWindow>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/clock.h"
#include "platform/widgets/dialogs_qt.h"
#include "platform/widgets/widget_support.h"
#include "widget_fixture.h"

namespace platform::testing {
namespace {

// The dialog on screen, if one is.
QDialog* OpenDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(widget); dialog != nullptr && dialog->isVisible()) return dialog;
  return nullptr;
}

// Waits for the next dialog and hands it to answer.
void WhenDialogOpens(std::function<void(QWidget*)> answer) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, answer] {
    if (QWidget* dialog = OpenDialog()) {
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

BoxSeen AnswerBox(const std::function<void(const DialogService&)>& show) {
  BoxSeen seen;
  WhenDialogOpens([&seen](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    ASSERT_NE(box, nullptr);
    seen = {box->windowTitle(), box->text(), box->icon(), static_cast<int>(box->buttons().size())};
    QTest::keyClick(box, Qt::Key_Return);
  });
  show(QtDialogService());
  return seen;
}

class DialogsTest : public WidgetTest {};

TEST_F(DialogsTest, StandardButtonsSpeakRussian) {
  QString cancel;
  WhenDialogOpens([&cancel](QWidget* dialog) {
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->button(QDialogButtonBox::Cancel), nullptr);
    cancel = buttons->button(QDialogButtonBox::Cancel)->text();
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  std::string value;
  QtDialogService().input("Регистрация", "Введите фамилию", value);
  EXPECT_EQ(cancel.remove(u'&'), QStringLiteral("Отмена"));
}

TEST_F(DialogsTest, DialogsHaveNoMinimiseOrMaximiseBox) {
  for (const bool input : {false, true}) {
    Qt::WindowFlags flags;
    bool growable = true;
    WhenDialogOpens([&](QWidget* dialog) {
      flags = dialog->windowFlags();
      // A window manager offers to maximise any window that may grow.
      growable = dialog->minimumSize() != dialog->maximumSize();
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    std::string value;
    if (input) QtDialogService().input("Регистрация", "Введите фамилию", value);
    else QtDialogService().warning("Пароль неверен");
    // Without CustomizeWindowHint a window manager adds the boxes of its own accord.
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << input;
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint) << input;
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) << input;
    EXPECT_FALSE(growable) << input;
  }
}

TEST_F(DialogsTest, ShortWarningIsWideEnoughForItsTitle) {
  int width = 0;
  int titleWidth = 0;
  WhenDialogOpens([&](QWidget* dialog) {
    QFont bold = dialog->font();
    bold.setBold(true);
    titleWidth = QFontMetrics(bold).horizontalAdvance(dialog->windowTitle());
    width = dialog->width();
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  QtDialogService().warning("Пароль неверен");
  // Besides the title, a title bar holds its menu and close boxes.
  EXPECT_GE(width, titleWidth + 4 * QFontMetrics(QApplication::font()).height());
}

TEST_F(DialogsTest, WindowBelowTakesTheKeyboardBackWhenADialogCloses) {
  auto* edit = new Edit(form.get());
  form->SetActiveControl(edit);
  ShowForm();
  WhenDialogOpens([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
  QtDialogService().warning("Пароль введен неверно");
  EXPECT_TRUE(QTest::qWaitFor([&] { return platform::WidgetOf(form.get())->isActiveWindow() && edit->Focused(); }, 2000));
}

// Typed as the display server delivers keys: to the window that held the
// keyboard at the moment, through the window system's own path.
void TypeInto(QWindow* window, const char* keys) {
  for (const char* key = keys; *key != '\0'; ++key) {
    if (*key == '\r') QTest::keyClick(window, Qt::Key_Return);
    else QTest::keyClick(window, *key);
  }
}

TEST_F(DialogsTest, KeysTypedWhileDialogsOpenAndCloseReachTheDialogs) {
  auto* edit = new Edit(form.get());
  form->SetActiveControl(edit);
  ShowForm();
  QWindow* below = platform::WidgetOf(form.get())->windowHandle();
  int opened = 0;
  std::function<void(QWidget*)> answer = [&](QWidget* dialog) {
    if (++opened == 1) {
      // Before the dialog holds the keyboard, keys still go to the window below;
      // right after its Enter they still go to the dialog that is done.
      TypeInto(below, "Iva");
      TypeInto(dialog->windowHandle(), "nov\r10");
    } else {
      TypeInto(below, "1\r");
      return;
    }
    WhenDialogOpens(answer);
  };
  WhenDialogOpens(answer);
  std::string surname, group;
  EXPECT_TRUE(QtDialogService().input("Регистрация", "Введите фамилию", surname));
  EXPECT_TRUE(QtDialogService().input("Регистрация", "Введите номер группы", group));
  EXPECT_EQ(surname, "Ivanov");
  EXPECT_EQ(group, "101");
  EXPECT_EQ(edit->Text(), "") << "no key reached the window below";
}

TEST_F(DialogsTest, EachBoxHasItsTitleIconTextAndOneButton) {
  const struct {
    const char* name;
    std::function<void(const DialogService&)> show;
    QString title;
    QString text;
    QMessageBox::Icon icon;
  } cases[] = {
      {"message", [](const DialogService& s) { s.message("Вопросов в тесте: 3\rбудет задано 3"); },
       QStringLiteral("Kvarel"), QStringLiteral("Вопросов в тесте: 3\nбудет задано 3"), QMessageBox::NoIcon},
      {"warning", [](const DialogService& s) { s.warning("Пароль введен неверно"); },
       QStringLiteral("Предупреждение"), QStringLiteral("Пароль введен неверно"), QMessageBox::Warning},
      {"error", [](const DialogService& s) { s.error("Cannot open file <x>."); }, QStringLiteral("Kvarel"),
       QStringLiteral("Cannot open file <x>."), QMessageBox::Critical},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BoxSeen seen = AnswerBox(c.show);
    EXPECT_EQ(seen.title, c.title);
    EXPECT_EQ(seen.text, c.text);
    EXPECT_EQ(seen.icon, c.icon);
    EXPECT_EQ(seen.buttons, 1);
  }
}

TEST_F(DialogsTest, InputOkOnEnterKeepsAtMost255Characters) {
  QString title;
  WhenDialogOpens([&title](QWidget* dialog) {
    title = dialog->windowTitle();
    auto* edit = dialog->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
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
  EXPECT_FALSE(QtDialogService().input("Регистрация", "Введите номер группы", value));
  EXPECT_EQ(value, "before");
}

// The wait as assistive technology reads it: the name of the text that tells it.
std::string WaitShown(QWidget* dialog) {
  for (QLabel* label : dialog->findChildren<QLabel*>()) {
    const QString name = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
    if (name.startsWith(QStringLiteral("Следующая попытка"))) return name.toStdString();
  }
  return {};
}

QLineEdit* FieldNamed(QWidget* dialog, const QString& name) {
  for (QLineEdit* field : dialog->findChildren<QLineEdit*>())
    if (field->accessibleName() == name) return field;
  return nullptr;
}

TEST_F(DialogsTest, GrantCountsTheWaitDownAndTakesNoPasswordBeforeItEnds) {
  std::int64_t now = 12 * 3600 * 1000;
  SetClockForTests([&now] { return now; });
  struct ClockBack {
    ~ClockBack() { SetClockForTests({}); }
  } clockBack;
  PasswordWait wait;
  for (int k = 0; k < 3; ++k) wait.Refused(now);
  GrantDialog grant;
  grant.title = "Дополнительное время";
  grant.passwordLabel = "Пароль оператора:";
  grant.minutesLabel = "Добавить минут:";
  grant.maxMinutes = 600;
  grant.minutes = 5;
  grant.cancelButton = "Отмена";
  grant.wait = &wait;

  std::string shownBeforeCancel;
  WhenDialogOpens([&](QWidget* dialog) {
    shownBeforeCancel = WaitShown(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  EXPECT_FALSE(QtDialogService().grant(grant).accepted);
  EXPECT_EQ(shownBeforeCancel, "Следующая попытка через 4 с") << "after three wrong passwords";

  // Opened again, the wait goes on where it was.
  now += 1500;
  std::vector<std::string> shown;
  bool openAfterEnter = false, openAfterWait = false;
  WhenDialogOpens([&](QWidget* dialog) {
    shown.push_back(WaitShown(dialog));
    QLineEdit* password = FieldNamed(dialog, QStringLiteral("Пароль оператора:"));
    if (password == nullptr) {
      ADD_FAILURE() << "no password field";
      QTest::keyClick(dialog, Qt::Key_Escape);
      return;
    }
    QTest::keyClicks(password, "jw");
    QTest::keyClick(password, Qt::Key_Return);
    openAfterEnter = dialog->isVisible();
    now += 1000;
    EXPECT_TRUE(QTest::qWaitFor([&] { return WaitShown(dialog) != shown.front(); }, 2000)) << "counting down";
    shown.push_back(WaitShown(dialog));
    now += 1500;
    EXPECT_TRUE(QTest::qWaitFor([&] { return WaitShown(dialog).empty(); }, 2000)) << "the end of the wait";
    shown.push_back(WaitShown(dialog));
    // The Enter typed during the wait was not kept for its end.
    openAfterWait = dialog->isVisible();
    QTest::keyClick(password, Qt::Key_Return);
  });
  const GrantAnswer answer = QtDialogService().grant(grant);
  EXPECT_EQ(shown, (std::vector<std::string>{"Следующая попытка через 3 с", "Следующая попытка через 2 с", ""}));
  EXPECT_TRUE(openAfterEnter) << "Enter during the wait";
  EXPECT_TRUE(openAfterWait);
  EXPECT_TRUE(answer.accepted) << "Enter at once after the wait";
  EXPECT_EQ(answer.password, "jw");
  EXPECT_EQ(answer.minutes, 5);
}

// The operator's list of interrupted attempts: a row chosen for the operator
// is taken by Enter; with none chosen, Enter takes nothing and says so, and
// the first arrow key selects the first row.
TEST_F(DialogsTest, ChoiceTakesOnlyARowSelected) {
  ChoiceDialog choice;
  choice.title = "Прерванная попытка";
  choice.prompt = "Выберите";
  choice.columns = {"Станция", "Фамилия"};
  choice.rows = {{"st-03", "Петров"}, {"st-04", "Сидоров"}};
  choice.note = "«Новая попытка» не завершит ни одной попытки.";
  choice.chooseButton = "Продолжить";
  choice.otherButton = "Новая попытка";
  choice.noneChosen = "Выберите попытку";
  choice.minutesLabel = "Минут:";
  choice.maxMinutes = 600;
  const struct {
    const char* name;
    int selected;
    int row;  // the row Enter takes in the end
  } cases[] = {{"none chosen", -1, 0}, {"the second chosen", 1, 1}, {"beyond the rows", 5, 0}};
  for (const auto& c : cases) {
    choice.selected = c.selected;
    bool stayedOpen = false;
    QStringList labels;
    WhenDialogOpens([&](QWidget* dialog) {
      auto* table = dialog->findChild<QTableWidget*>();
      ASSERT_NE(table, nullptr);
      if (c.selected < 0 || c.selected >= 2) {
        EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty()) << c.name;
        QTest::keyClick(table, Qt::Key_Return);
        stayedOpen = dialog->isVisible();
        QTest::keyClick(table, Qt::Key_Down);
      }
      for (const QLabel* label : dialog->findChildren<QLabel*>()) labels << label->text();
      QTest::keyClick(table, Qt::Key_Return);
    });
    const ChoiceAnswer answer = QtDialogService().choice(choice);
    EXPECT_EQ(answer.action, ChoiceAnswer::Chosen) << c.name;
    EXPECT_EQ(answer.row, c.row) << c.name;
    EXPECT_TRUE(labels.contains(QStringLiteral("«Новая попытка» не завершит ни одной попытки.")))
        << c.name;
    if (c.selected < 0 || c.selected >= 2) {
      EXPECT_TRUE(stayedOpen) << c.name;
      EXPECT_TRUE(labels.contains(QStringLiteral("Выберите попытку"))) << c.name;
    }
  }
}

}  // namespace
}  // namespace platform::testing
