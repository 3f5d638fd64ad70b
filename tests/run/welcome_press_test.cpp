// The password gate, the registration, the Enter key, the exit button and the
// close request.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <algorithm>
#include <functional>

#include "run_fixture.h"
#include "platform/widgets/widget_support.h"

namespace test_::testing {
namespace {

class WelcomePress : public RunTest {};

TEST_F(WelcomePress, RefusedPasswordsWarnAndKeepTheGate) {
  // Focus can only be checked while the form is active, so the whole loop runs inside the message
  // loop.
  ASSERT_TRUE(WhileActive([&] {
    // Mixed letter case, a space before or after, a part of the password and nothing at all.
    // Comparing without regard to case or trimming the entry would let some of these in.
    for (const char* entry : {"", "jW", "Jw", "оЦ", " jw", "jw ", "ОЦ ", "j"}) {
      // Cleared for each entry, so that the comparison below demands exactly one warning per
      // press.
      dialogs.warnings.clear();
      Type(entry);
      // Takes the focus off Edit1 first; otherwise the check below would pass even if the press
      // didn't give it back.
      form().SetActiveControl(form().Button1);
      Press();
      EXPECT_EQ(dialogs.warnings, std::vector<std::string>{"Пароль введен неверно"}) << '"' << entry << '"';
      EXPECT_EQ(form().Button1->Tag, rsWelcome) << entry;
      EXPECT_TRUE(form().Edit1->Focused()) << entry;
      EXPECT_EQ(form().Edit1->Text(), entry);
      EXPECT_EQ(PasswordEntry, entry);
      EXPECT_TRUE(form().Edit1->Visible() && form().BitBtn1->Visible());
      EXPECT_EQ(Pos, 0);
    }
  }));
  // A refused password must not get as far as asking for a name.
  EXPECT_TRUE(dialogs.inputPrompts.empty());
}

class EachDefaultPassword : public WelcomePress, public ::testing::WithParamInterface<const char*> {};

TEST_P(EachDefaultPassword, OpensTheIntroAndRegisters) {
  ASSERT_TRUE(WhileActive([&] {
    // Used up in order: the surname first, then the group.
    dialogs.inputAnswers = {"Петров", "ИС-21"};
    Type(GetParam());
    Press();
    // Checked in here because the form is closed once WhileActive returns.
    EXPECT_TRUE(form().Button1->Focused());
  }));
  EXPECT_TRUE(dialogs.warnings.empty());
  EXPECT_EQ(form().Button1->Tag, rsTesting);
  EXPECT_EQ(Pos, 1);
  EXPECT_TRUE(Answered);
  // An accepted entry is cleared, unlike a refused one, which stays in the field and in
  // PasswordEntry.
  EXPECT_TRUE(PasswordEntry.empty());
  EXPECT_EQ(form().Edit1->Text(), "");  // not kept, even hidden
  EXPECT_FALSE(form().Edit1->Visible());
  EXPECT_FALSE(form().Label1->Visible());
  EXPECT_FALSE(form().BitBtn1->Visible());
  EXPECT_TRUE(form().Label2->Visible());
  EXPECT_EQ(form().Button1->Caption(), "Start");
  EXPECT_EQ(Surname, "Петров");
  EXPECT_EQ(Group, "ИС-21");
}

// The gate takes all lower or all upper case, in Latin and in Cyrillic letters.
INSTANTIATE_TEST_SUITE_P(RunGate, EachDefaultPassword, ::testing::Values("jw", "JW", "оц", "ОЦ"));

TEST_F(WelcomePress, RegistrationAsksAgainUntilAnEntryIsGiven) {
  // Three answers for each prompt. No value and an empty text are both asked again, while a single
  // space is taken as it is, untrimmed: " " becomes the surname and "7" the group.
  dialogs.inputAnswers = {std::nullopt, "", " ", std::nullopt, "", "7"};
  Type("JW");
  Press();
  EXPECT_EQ(dialogs.inputPrompts,
            (std::vector<std::string>{"Введите фамилию", "Введите фамилию", "Введите фамилию",
                                      "Введите номер группы", "Введите номер группы", "Введите номер группы"}));
  EXPECT_EQ(Surname, " ");
  EXPECT_EQ(Group, "7");
  EXPECT_TRUE(dialogs.inputAnswers.empty());
}

TEST_F(WelcomePress, EnterInThePasswordFieldPressesButton1) {
  ASSERT_TRUE(WhileActive([&] {
    Type("xx");
    // The handler takes the key by reference and sets it to 0 once it has dealt with it, so key
    // must be set again before the second call.
    char32_t key = 13;
    form().edit1KeyPress(form().Edit1, key);
    EXPECT_EQ(key, 0u);
    EXPECT_EQ(dialogs.warnings, std::vector<std::string>{"Пароль введен неверно"});
    EXPECT_TRUE(form().Edit1->Focused());

    dialogs.inputAnswers = {"Иванов", "101"};
    Type("оц");
    key = 13;
    form().edit1KeyPress(form().Edit1, key);
    EXPECT_EQ(key, 0u);
    EXPECT_EQ(form().Button1->Tag, rsTesting);
    EXPECT_TRUE(form().Button1->Focused());
  }));
}

// A student who uses the keyboard sees where Enter and Space go.
TEST_F(WelcomePress, StartShowsItsFocusFrameAfterRegistration) {
  ASSERT_TRUE(WhileActive([&] {
    dialogs.inputAnswers = {"Иванов", "101"};
    Type("jw");
    char32_t key = 13;
    form().edit1KeyPress(form().Edit1, key);
    ASSERT_TRUE(form().Button1->Focused());
    QWidget* start = platform::WidgetOf(form().Button1);
    // Both pictures are of the same button with only the focus changed between them, so a
    // difference must come from the focus.
    const QImage withFocus = start->grab().toImage();
    start->clearFocus();
    EXPECT_NE(withFocus, start->grab().toImage()) << "Start looks the same with the focus and without";
  }));
}

TEST_F(WelcomePress, EnterOnButton1PressesItAndOtherKeysPass) {
  Login();
  char32_t key = U'a';
  form().edit1KeyPress(form().Button1, key);
  // A key other than Enter passes through unchanged and presses nothing.
  EXPECT_EQ(key, U'a');
  EXPECT_EQ(Pos, 1);

  key = 13;
  form().edit1KeyPress(form().Button1, key);
  EXPECT_EQ(key, 0u);
  EXPECT_EQ(Pos, 2);  // the Start press ran
  EXPECT_EQ(form().Button1->Caption(), "OK");
}

TEST_F(WelcomePress, CloseRequestIsRefusedInEveryStage) {
  form().ShowAndActivate();
  const auto closeRefused = [&](const char* stage) {
    // Starts as true, so the handler itself has to set the refusal.
    bool canClose = true;
    form().Form1CloseQuery(Form1, canClose);
    EXPECT_FALSE(canClose) << stage;
    // The real close request as well, to see that the form heeds the handler's answer.
    form().Close();
    EXPECT_TRUE(form().Visible()) << stage;
  };
  closeRefused("welcome");
  Login();
  closeRefused("intro");
  Press();
  closeRefused("question");
  // Answers all three questions, which brings up the results screen.
  for (int k = 1; k <= 3; ++k) {
    Choose(1);
    Press();
  }
  ASSERT_EQ(form().Button1->Tag, rsResults);
  closeRefused("results");
  // Closing is refused silently.
  EXPECT_TRUE(dialogs.warnings.empty());
}

TEST_F(WelcomePress, ExitButtonClosesWithoutAPassword) {
  form().ShowAndActivate();
  form().BitBtn1->Click();
  // The flag is what tells this exit from a close request, which leaves the form open.
  EXPECT_TRUE(MayClose);
  EXPECT_FALSE(form().Visible());
  EXPECT_TRUE(dialogs.warnings.empty());
}

TEST_F(WelcomePress, EnterOnTheExitButtonCloses) {
  form().ShowAndActivate();
  // A real key event sent to the widget, where the other Enter tests call the handler themselves.
  QTest::keyClick(platform::WidgetOf(form().BitBtn1), Qt::Key_Return);
  EXPECT_TRUE(MayClose);
  EXPECT_FALSE(form().Visible());
}

// However it is pressed (assistive technology reaches the hidden button too),
// the exit button ends nothing once the password has been accepted.
TEST_F(WelcomePress, ExitButtonDoesNothingAfterTheWelcomeScreen) {
  form().ShowAndActivate();
  const auto exitRefused = [&](const char* stage) {
    form().BitBtn1->Click();
    // The handler is also called directly, so the refusal is tested even if the hidden button lets
    // no click through.
    form().BitBtn1Click(form().BitBtn1);
    EXPECT_FALSE(MayClose) << stage;
    EXPECT_TRUE(form().Visible()) << stage;
  };
  Login();
  exitRefused("intro");
  Press();
  exitRefused("question");
  for (int k = 1; k <= 3; ++k) {
    Choose(1);
    Press();
  }
  ASSERT_EQ(form().Button1->Tag, rsResults);
  exitRefused("results");
}

// Presses Button1 and tells whether the bytes that PasswordEntry held before
// the press are all zero afterwards, read where they were.
bool PressWipesTheEntry(const std::function<void()>& press) {
  // Taken before the press, because afterwards the string may be empty and its size would no
  // longer tell where the password stood.
  const char* buffer = PasswordEntry.data();
  const std::size_t capacity = PasswordEntry.capacity();
  press();
  // This has to come before the bytes are read: if the string has moved to another buffer, the old
  // one may already be freed, and reading it would be undefined.
  if (PasswordEntry.data() != buffer) {
    ADD_FAILURE() << "the buffer was given up instead of wiped";
    return false;
  }
  // Goes over the whole capacity, not the size: clearing a string only shortens it and leaves the
  // old characters behind its end.
  return std::all_of(buffer, buffer + capacity, [](char c) { return c == 0; });
}

// Short passwords live inside the string itself, long ones on the heap.
class AcceptedPassword : public WelcomePress, public ::testing::WithParamInterface<const char*> {};

TEST_P(AcceptedPassword, IsWipedFromMemoryAtTheGateAndAtTheExit) {
  // Replaces the default passwords, so that the gate accepts the long value too. Only its hash is
  // stored.
  OperatorPasswords = {platform::HashPassword(GetParam())};
  form().ShowAndActivate();
  dialogs.inputAnswers = {"Иванов", "101"};
  Type(GetParam());
  EXPECT_TRUE(PressWipesTheEntry([&] { Press(); }));
  ASSERT_EQ(form().Button1->Tag, rsTesting);
  // This press is Start; the three answers follow.
  Press();
  for (int k = 1; k <= 3; ++k) {
    Choose(1);
    Press();
  }
  ASSERT_EQ(form().Button1->Tag, rsResults);
  // Typed anew, since the first entry was wiped. The same password opens the gate at the end.
  Type(GetParam());
  EXPECT_TRUE(PressWipesTheEntry([&] { Press(); }));
  EXPECT_TRUE(MayClose);
}

// The first value takes four bytes in UTF-8 and fits inside the string object; the second is too
// long for that and needs the heap.
INSTANTIATE_TEST_SUITE_P(RunGate, AcceptedPassword,
                         ::testing::Values("оц", "пароль оператора длиной в сорок байт"));

}  // namespace
}  // namespace test_::testing
