// The real modal boxes: their titles, icons and buttons, the input dialog's
// OK, Cancel and length limit, and the window below kept from the keyboard and
// the mouse while one is open. Each test answers the dialog once it is open.
#include <QAbstractButton>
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
  // Closed dialogs may linger among the top-level widgets until they are deleted, so visibility
  // decides, not mere existence.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(widget); dialog != nullptr && dialog->isVisible()) return dialog;
  return nullptr;
}

// Waits for the next dialog and hands it to answer.
void WhenDialogOpens(std::function<void(QWidget*)> answer) {
  // Showing a dialog blocks its caller, so the answer has to come from a timer that fires inside
  // the dialog's own event loop. Call this before the dialog is shown. The function returns at
  // once, which is why the timer lives on the heap and the lambda keeps its own copy of answer.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, answer] {
    if (QWidget* dialog = OpenDialog()) {
      // Stopped before answer runs: an answer may wait with qWaitFor, which turns the event loop,
      // and a live timer would then answer the same dialog twice. Deletion is deferred because
      // this is the timer's own signal.
      poll->stop();
      poll->deleteLater();
      answer(dialog);
    }
  });
  poll->start(10);
}

// What is copied out of a message box while it is open, since the box may be gone once the call
// that showed it returns.
struct BoxSeen {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
};

BoxSeen AnswerBox(const std::function<void(const DialogService&)>& show) {
  BoxSeen seen;
  // Capturing seen by reference works because show does not return until the box is answered, so
  // this frame is still there when the timer fires.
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
    // Read before Escape, while the button still exists.
    cancel = buttons->button(QDialogButtonBox::Cancel)->text();
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  std::string value;
  QtDialogService().input("Регистрация", "Введите фамилию", value);
  // The ampersand only marks the shortcut letter and is not part of the word shown.
  EXPECT_EQ(cancel.remove(u'&'), QStringLiteral("Отмена"));
}

TEST_F(DialogsTest, DialogsHaveNoMinimiseOrMaximiseBox) {
  for (const bool input : {false, true}) {
    Qt::WindowFlags flags;
    // Starts at the failing value, as the empty flags do, so a dialog that was not looked at
    // cannot pass.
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
  // Both widths start at 0, yet a box that was not measured still fails: the limit adds four line
  // heights. With a title of 100 pixels and a line of 16, the box must be at least 164 wide.
  int width = 0;
  int titleWidth = 0;
  WhenDialogOpens([&](QWidget* dialog) {
    // Bold stands in for the title bar's font, which the widget cannot ask for; it errs towards
    // the wider title.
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
  // The window system hands activation back some time after the dialog has closed, so the state is
  // awaited for up to two seconds instead of read at once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return platform::WidgetOf(form.get())->isActiveWindow() && edit->Focused(); }, 2000));
}

// Typed as the display server delivers keys: to the window that held the
// keyboard at the moment, through the window system's own path.
void TypeInto(QWindow* window, const char* keys) {
  // A carriage return in the string is sent as Enter, so "nov\r10" gives n, o, v, Enter, 1, 0.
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
  // A named std::function, because the answer passes itself on to wait for the second dialog. The
  // surname is put together from "Iva" sent to the window below and "nov" sent to the dialog. The
  // "10" after Enter belongs to the group and must survive until the next dialog, where "1"
  // completes it to "101".
  std::function<void(QWidget*)> answer = [&](QWidget* dialog) {
    if (++opened == 1) {
      // Before the dialog holds the keyboard, keys still go to the window below;
      // right after its Enter they still go to the dialog that is done.
      TypeInto(below, "Iva");
      TypeInto(dialog->windowHandle(), "nov\r10");
    } else {
      // Nothing is armed after the second dialog; a poll left running would answer a dialog of
      // some later test.
      TypeInto(below, "1\r");
      return;
    }
    // Armed before the first input returns, so the poll is already waiting when the second dialog
    // opens.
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
  // Blocks until the dialog is closed, so WhenDialogOpens must come first. The tests that walk
  // this table close each dialog with Escape, which a new entry must therefore accept; the results
  // are thrown away.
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
       QtDialogService().choice({.title = "Прерванная попытка",
                                 .prompt = "Выберите попытку",
                                 .columns = {"Фамилия", "Группа"},
                                 .rows = {{"Иванов", "101"}},
                                 .note = {},
                                 .chooseButton = "Продолжить",
                                 .noneChosen = "Выберите попытку",
                                 .otherButton = "Новая попытка",
                                 .minutesLabel = "Дополнительное время, минут:",
                                 .maxMinutes = 60});
     }},
    {"extra time",
     [] {
       QtDialogService().grant({.title = "Дополнительное время",
                                .passwordLabel = "Пароль оператора:",
                                .minutesLabel = "Добавить минут:",
                                .minMinutes = 1,
                                .maxMinutes = 60,
                                .cancelButton = "Отмена"});
     }},
};

// A press and release where the display server puts them: on the window
// under the pointer, through the window system's own path.
void ClickThroughWindow(QWidget* control) {
  // The press is sent to the top-level window, so the control's centre is translated into that
  // window's coordinates and Qt finds the child there. For a control of 82 by 28 at 21, 409 the
  // centre is 40, 13 and the press lands at 61, 422.
  QWidget* window = control->window();
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, control->mapTo(window, control->rect().center()));
}

// The main window's controls where the program puts them, counting what
// reaches their handlers.
struct MainWindow {
  explicit MainWindow(Form* form)
      : panel(new Panel(form)),
        edit(new Edit(panel)),
        exit(new BitBtn(panel)),
        button(new Button(form)),
        answers{new RadioButton(form), new RadioButton(form)} {
    // Button1's rectangle lies within the panel's although its parent is the form. Qt stacks a
    // later sibling above an earlier one, so the panel has to be created first or it would cover
    // the button.
    panel->SetBounds(8, 400, 641, 46);
    edit->SetBounds(232, 8, 65, 24);
    edit->SetPasswordChar(U'*');
    exit->SetBounds(536, 8, 89, 28);
    exit->SetCaption("Выход");
    button->SetBounds(21, 409, 82, 28);
    button->SetCaption("OK");
    for (int i = 0; i < 2; ++i) {
      answers[i]->SetBounds(16, 100 + 30 * i, 17, 17);
      // The handlers hold this, so the struct must stay where it was built: a copy would have
      // counters that nothing increases.
      answers[i]->OnClick = [this](Control*) { ++selections; };
    }
    exit->OnClick = button->OnClick = [this](Control*) { ++clicks; };
    edit->OnChange = [this](Control*) { ++changes; };
    form->SetActiveControl(edit);
  }

  // Members are initialised in the order of declaration, and edit and exit are built on panel, so
  // panel stays ahead of them.
  Panel* panel;
  Edit* edit;
  BitBtn* exit;
  Button* button;
  RadioButton* answers[2];
  int clicks = 0;
  int selections = 0;
  int changes = 0;
};

TEST_F(DialogsTest, MainWindowTakesNoClickWhileADialogIsOpen) {
  MainWindow below(form.get());
  Edit* edit = below.edit;
  Control* exit = below.exit;
  Control* button = below.button;
  // A reference, so that the checks below read the running count and not the 0 of this moment.
  const int& clicks = below.clicks;
  ShowForm();

  const struct {
    const char* name;
    // Differs from focused in each row; otherwise a click that wrongly moved the focus would leave
    // no trace.
    Control* clicked;
    Control* focused;  // holds the keyboard before, during and after
  } controls[] = {{"Выход", exit, edit}, {"Button1", button, edit}, {"Edit1", edit, button}};
  for (const auto& dialog : kEveryDialog) {
    for (const auto& control : controls) {
      SCOPED_TRACE(std::string(dialog.name) + ", click on " + control.name);
      control.focused->SetFocus();
      QWidget* focusBefore = WidgetOf(form.get())->focusWidget();
      // Asserted before a dialog is open, so giving up here leaves none on screen.
      ASSERT_EQ(focusBefore, WidgetOf(control.focused));
      WhenDialogOpens([&](QWidget* open) {
        // Clicking sooner would test a dialog that has not yet taken the keyboard.
        EXPECT_TRUE(QTest::qWaitFor([open] { return open->isActiveWindow(); }, 2000));
        ClickThroughWindow(WidgetOf(control.clicked));
        EXPECT_EQ(WidgetOf(form.get())->focusWidget(), focusBefore) << "the click moved the focus";
        // Without a window manager the X11 platform activates the window a press
        // lands on; the dialog takes the keyboard straight back.
        QWindow* below = WidgetOf(form.get())->windowHandle();
        // Latched with |= because the focus is expected to go to the window below and come
        // straight back; a plain assignment would be overwritten by the second change. The
        // connection is made before the request so that neither change is missed.
        bool belowActivated = false;
        const QMetaObject::Connection seen = QObject::connect(
            qApp, &QGuiApplication::focusWindowChanged, [&](QWindow* window) { belowActivated |= window == below; });
        below->requestActivate();
        EXPECT_TRUE(QTest::qWaitFor([&] { return belowActivated; }, 2000));
        // The slot refers to locals of this lambda while qApp lives on, so it must be cut before
        // they go out of scope.
        QObject::disconnect(seen);
        EXPECT_TRUE(QTest::qWaitFor([open] { return open->isActiveWindow(); }, 2000))
            << "the dialog lost the keyboard to the window below";
        EXPECT_EQ(WidgetOf(form.get())->focusWidget(), focusBefore);
        QTest::keyClick(open, Qt::Key_Escape);
      });
      dialog.show();
      // Checked after closing as well as during, since a click merely held back would arrive now.
      // The count is not reset between rounds: one stray click fails all that follow.
      EXPECT_EQ(clicks, 0);
      EXPECT_EQ(edit->Text(), "");
      EXPECT_TRUE(QTest::qWaitFor(
          [&] { return WidgetOf(form.get())->isActiveWindow() && control.focused->Focused(); }, 2000))
          << "the keyboard is not back where it was";
    }
  }
}

// Qt's accessibility cache owns the interface, so callers do not delete it.
QAccessibleInterface* Accessible(const Control* control) {
  return QAccessible::queryAccessibleInterface(WidgetOf(control));
}

// A press through the accessibility bus is animated: it clicks once the
// button comes up.
void WaitUntilUp(const Control* control) {
  // A button that did not go down at all ends the wait at once. One that did comes up through a
  // timer, which runs because qWaitFor keeps the event loop turning.
  auto* button = qobject_cast<QAbstractButton*>(WidgetOf(control));
  EXPECT_TRUE(QTest::qWaitFor([button] { return !button->isDown(); }, 2000));
}

// An action as the accessibility bus hands it to a button, to its end.
void DoAction(const Control* control, const QString& action) {
  // Without the wait, a check for no clicks would be made before the animated click could happen,
  // and would pass for nothing.
  Accessible(control)->actionInterface()->doAction(action);
  WaitUntilUp(control);
}

TEST_F(DialogsTest, MainWindowTakesNoAccessibilityInputWhileADialogIsOpen) {
  MainWindow below(form.get());
  ShowForm();
  const auto press = QAccessibleActionInterface::pressAction();
  const auto toggle = QAccessibleActionInterface::toggleAction();
  // Each edit would leave something other than the "ab" that setUp puts there: inserting gives
  // "ajwb", replacing "jwb", deleting "b". Both answers are toggled because the chosen one and the
  // other react differently.
  const struct {
    const char* name;
    std::function<void()> act;
  } actions[] = {
      {"press Выход", [&] { DoAction(below.exit, press); }},
      {"press Button1", [&] { DoAction(below.button, press); }},
      {"press an answer", [&] { DoAction(below.answers[1], press); }},
      {"toggle an answer", [&] { DoAction(below.answers[1], toggle); }},
      {"toggle the chosen answer", [&] { DoAction(below.answers[0], toggle); }},
      {"set Edit1's text", [&] { Accessible(below.edit)->setText(QAccessible::Value, QStringLiteral("jw")); }},
      {"insert into Edit1", [&] { Accessible(below.edit)->editableTextInterface()->insertText(1, QStringLiteral("jw")); }},
      {"replace in Edit1",
       [&] { Accessible(below.edit)->editableTextInterface()->replaceText(0, 1, QStringLiteral("jw")); }},
      {"delete from Edit1", [&] { Accessible(below.edit)->editableTextInterface()->deleteText(0, 1); }},
  };
  // What the program itself put there: the first answer chosen, a password begun.
  const auto setUp = [&] {
    below.answers[0]->SetChecked(true);
    below.edit->SetText("ab");
    // Zeroed last: SetChecked and SetText run the same handlers as a user's input, and their calls
    // must not be counted.
    below.clicks = below.selections = below.changes = 0;
  };
  // Looks at the counters and at the state itself, so that a change which bypasses the handlers is
  // noticed too.
  const auto expectUnchanged = [&] {
    EXPECT_EQ(below.clicks, 0);
    EXPECT_EQ(below.selections, 0);
    EXPECT_EQ(below.changes, 0);
    EXPECT_TRUE(below.answers[0]->Checked());
    EXPECT_FALSE(below.answers[1]->Checked());
    EXPECT_EQ(below.edit->Text(), "ab");
  };
  for (const auto& dialog : kEveryDialog) {
    for (const auto& action : actions) {
      SCOPED_TRACE(std::string(dialog.name) + ", " + action.name);
      setUp();
      WhenDialogOpens([&](QWidget* open) {
        EXPECT_TRUE(QTest::qWaitFor([open] { return open->isActiveWindow(); }, 2000));
        action.act();
        expectUnchanged();
        QTest::keyClick(open, Qt::Key_Escape);
      });
      dialog.show();
      // Repeated once the dialog is gone, to catch input that was postponed instead of dropped.
      expectUnchanged();
    }
  }
  // A press begun under a dialog that is closed before the press clicks.
  for (Control* pressed : {static_cast<Control*>(below.exit), static_cast<Control*>(below.answers[1])}) {
    SCOPED_TRACE(std::string("the dialog closed while pressed: ") + (pressed == below.exit ? "Выход" : "an answer"));
    setUp();
    WhenDialogOpens([&](QWidget* open) {
      // Calls doAction directly, not DoAction, which would wait for the button to come up; Escape
      // has to arrive while it is still down.
      Accessible(pressed)->actionInterface()->doAction(press);
      QTest::keyClick(open, Qt::Key_Escape);
    });
    kEveryDialog[0].show();
    // The animation ends with no dialog open any more, and the click due at that point must still
    // be dropped because its press began under one.
    WaitUntilUp(pressed);
    expectUnchanged();
  }
  // Once the dialogs are gone, the same actions reach the window again.
  setUp();
  // The counter-check: if these actions did not work at all, everything above would pass without
  // proving anything.
  DoAction(below.button, press);
  Accessible(below.edit)->setText(QAccessible::Value, QStringLiteral("jw"));
  EXPECT_EQ(below.clicks, 1);
  EXPECT_EQ(below.changes, 1);
  EXPECT_EQ(below.edit->Text(), "jw");
}

// The program's own presses and choices go on while a dialog is open: the
// time limit presses Button1 under the extra-time dialog.
TEST_F(DialogsTest, ProgramStillPressesAndSetsWhileADialogIsOpen) {
  MainWindow below(form.get());
  ShowForm();
  for (const auto& dialog : kEveryDialog) {
    SCOPED_TRACE(dialog.name);
    below.answers[0]->SetChecked(true);
    below.edit->SetText("ab");
    below.clicks = below.selections = below.changes = 0;
    WhenDialogOpens([&](QWidget* open) {
      // Click is the program's own call and has to get through, where the press action of the
      // previous test does not.
      below.button->Click();
      below.answers[1]->SetChecked(true);
      below.edit->SetText("");
      QTest::keyClick(open, Qt::Key_Escape);
    });
    dialog.show();
    EXPECT_EQ(below.clicks, 1);
    // Choosing the second answer also clears the first, but only the one chosen reports: a count
    // of 2 would mean that the clearing fired as well.
    EXPECT_EQ(below.selections, 1);
    EXPECT_EQ(below.changes, 1);
    EXPECT_FALSE(below.answers[0]->Checked());
    EXPECT_TRUE(below.answers[1]->Checked());
    EXPECT_EQ(below.edit->Text(), "");
  }
}

TEST_F(DialogsTest, EachBoxHasItsTitleIconTextAndOneButton) {
  const struct {
    const char* name;
    // Takes the service as a parameter because AnswerBox creates it. The message row also fixes
    // how a line break is shown: \r in the program's text becomes \n in the box.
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
    // Typed key by key, as a user would. The last 45 characters are dropped without a complaint
    // and Enter still accepts the first 255.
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
    // Something is typed first, so that an input which wrote its text back despite Escape would
    // replace "before".
    QTest::keyClicks(dialog->findChild<QLineEdit*>(), "101");
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  std::string value = "before";
  EXPECT_FALSE(QtDialogService().input("Регистрация", "Введите номер группы", value));
  EXPECT_EQ(value, "before");
}

// The wait as assistive technology reads it: the name of the text that tells it.
std::string WaitShown(QWidget* dialog) {
  // Found by the start of its accessible name, since the seconds change. An empty result means
  // that no wait is shown, which the grant test uses to recognise its end.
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
  // Noon in milliseconds. The clock reads this variable by reference, so adding to it moves the
  // time without any real waiting.
  std::int64_t now = 12 * 3600 * 1000;
  SetClockForTests([&now] { return now; });
  struct ClockBack {
    // Takes the lambda out of the clock on every way out of the test. It is declared after now and
    // so destroyed before it, leaving no moment when the clock reads a dead variable.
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
  // The dialog is only lent the wait, which outlives both openings; that is how the second one
  // continues the countdown.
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
      // Without Escape the dialog would stay open and grant would not return.
      QTest::keyClick(dialog, Qt::Key_Escape);
      return;
    }
    QTest::keyClicks(password, "jw");
    QTest::keyClick(password, Qt::Key_Return);
    openAfterEnter = dialog->isVisible();
    now += 1000;
    // The test's clock jumps at once, but the label changes only when the dialog next refreshes
    // itself, so real time is allowed for that.
    EXPECT_TRUE(QTest::qWaitFor([&] { return WaitShown(dialog) != shown.front(); }, 2000)) << "counting down";
    shown.push_back(WaitShown(dialog));
    now += 1500;
    EXPECT_TRUE(QTest::qWaitFor([&] { return WaitShown(dialog).empty(); }, 2000)) << "the end of the wait";
    shown.push_back(WaitShown(dialog));
    // The Enter typed during the wait was not kept for its end.
    openAfterWait = dialog->isVisible();
    // The password is not typed again: what was entered during the wait stays in the field and is
    // what the answer returns.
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
    // An index into the two rows. Both -1 and 5 count as nothing chosen, and then Down selects row
    // 0, the row expected in the end.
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
        // With no row selected this Enter must only bring up the noneChosen text; the dialog has
        // to be still open for the arrow key that follows.
        QTest::keyClick(table, Qt::Key_Return);
        stayedOpen = dialog->isVisible();
        QTest::keyClick(table, Qt::Key_Down);
      }
      // Collected after the refused Enter, so the complaint is included, and before the accepting
      // one, while the labels still exist.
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
