// The real modal boxes: their titles, icons and buttons, the input dialog's
// OK, Cancel and length limit, and the window below kept from the keyboard and
// the mouse while one is open. Each test answers the dialog once it is open.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <functional>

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

// Every dialog the program opens, as the program opens it.
const struct {
  const char* name;
  std::function<void()> show;
} kEveryDialog[] = {
    {"count message", [] { QtDialogService().message("КОЛИЧЕСТВА вопросов не совпадают !!!"); }},
    {"warning", [] { QtDialogService().warning("Пароль введен неверно"); }},
    {"error box", [] { QtDialogService().error("Invalid numeric input."); }},
    {"registration",
     [] {
       std::string value;
       QtDialogService().input("Регистрация", "Введите фамилию", value);
     }},
    {"continuation",
     [] {
       QtDialogService().choice({"Прерванная попытка", "Выберите попытку", {"Фамилия", "Группа"},
                                 {{"Иванов", "101"}}, "Продолжить", "Новая попытка",
                                 "Дополнительное время, минут:", 60});
     }},
    {"extra time",
     [] {
       QtDialogService().grant({"Дополнительное время", "Пароль оператора:", "Добавить минут:", 1, 60, "Отмена"});
     }},
};

// A press and release where the display server puts them: on the window
// under the pointer, through the window system's own path.
void ClickThroughWindow(QWidget* control) {
  QWidget* window = control->window();
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, control->mapTo(window, control->rect().center()));
}

TEST_F(DialogsTest, MainWindowTakesNoClickWhileADialogIsOpen) {
  auto* panel = new Panel(form.get());
  panel->SetBounds(8, 400, 641, 46);
  auto* edit = new Edit(panel);
  edit->SetBounds(232, 8, 65, 24);
  auto* exit = new BitBtn(panel);
  exit->SetBounds(536, 8, 89, 28);
  exit->SetCaption("Выход");
  auto* button = new Button(form.get());
  button->SetBounds(21, 409, 82, 28);
  button->SetCaption("OK");
  int clicks = 0;
  exit->OnClick = button->OnClick = [&clicks](Control*) { ++clicks; };
  form->SetActiveControl(edit);
  ShowForm();

  const struct {
    const char* name;
    Control* clicked;
    Control* focused;  // holds the keyboard before, during and after
  } controls[] = {{"Выход", exit, edit}, {"Button1", button, edit}, {"Edit1", edit, button}};
  for (const auto& dialog : kEveryDialog) {
    for (const auto& control : controls) {
      SCOPED_TRACE(std::string(dialog.name) + ", click on " + control.name);
      control.focused->SetFocus();
      QWidget* focusBefore = WidgetOf(form.get())->focusWidget();
      ASSERT_EQ(focusBefore, WidgetOf(control.focused));
      WhenDialogOpens([&](QWidget* open) {
        EXPECT_TRUE(QTest::qWaitFor([open] { return open->isActiveWindow(); }, 2000));
        ClickThroughWindow(WidgetOf(control.clicked));
        EXPECT_EQ(WidgetOf(form.get())->focusWidget(), focusBefore) << "the click moved the focus";
        // Without a window manager the X11 platform activates the window a press
        // lands on; the dialog takes the keyboard straight back.
        QWindow* below = WidgetOf(form.get())->windowHandle();
        bool belowActivated = false;
        const QMetaObject::Connection seen = QObject::connect(
            qApp, &QGuiApplication::focusWindowChanged, [&](QWindow* window) { belowActivated |= window == below; });
        below->requestActivate();
        EXPECT_TRUE(QTest::qWaitFor([&] { return belowActivated; }, 2000));
        QObject::disconnect(seen);
        EXPECT_TRUE(QTest::qWaitFor([open] { return open->isActiveWindow(); }, 2000))
            << "the dialog lost the keyboard to the window below";
        EXPECT_EQ(WidgetOf(form.get())->focusWidget(), focusBefore);
        QTest::keyClick(open, Qt::Key_Escape);
      });
      dialog.show();
      EXPECT_EQ(clicks, 0);
      EXPECT_EQ(edit->Text(), "");
      EXPECT_TRUE(QTest::qWaitFor(
          [&] { return WidgetOf(form.get())->isActiveWindow() && control.focused->Focused(); }, 2000))
          << "the keyboard is not back where it was";
    }
  }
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

}  // namespace
}  // namespace platform::testing
