#pragma once
// Form1 after start-up with a small test in the bank, a clock the test sets and
// helpers that act as the operator and the student do.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "tests/support/form_fixture.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/operator_passwords.h"
#include "run/password_setting.h"
#include "run/state.h"
#include "testdata/bank.h"

namespace test_::testing {
using namespace platform;

class RunTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    OperatorPasswords = DefaultOperatorPasswords();
    platform::SetClockForTests([this] { return now * 1000 + 500; });
    FillBank();
  }

  void TearDown() override {
    platform::SetClockForTests({});
    FormTest::TearDown();
  }

  // Three questions asked in file order, twenty minutes. The first answer of the
  // second question scores 1, so a choice carried over from the first question
  // would show in the total.
  static void FillBank() {
    IntroText = "Intro\r";
    TimeLimit = 20;
    Thresholds[1] = 3;
    Thresholds[2] = 2;
    Thresholds[3] = 1;
    AddQuestion(1, "First\r", {{"one\r", 1}, {"two\r", 0}, {"three\r", 2}});
    AddQuestion(2, "Second\r", {{"one\r", 1}, {"two\r", 0}});
    AddQuestion(3, "Third\r", {{"one\r", 0}, {"two\r", 1}});
    LoadedCount = 3;
    AskCount = 3;
    for (int k = 1; k <= 3; ++k) Order[k] = k;
  }

  static void AddQuestion(int q, const std::string& text,
                          std::initializer_list<std::pair<std::string, std::uint8_t>> answers) {
    Questions[q].Text = text;
    int i = 0;
    for (const auto& [answer, score] : answers) {
      ++i;
      Questions[q].Answers[i] = answer;
      Questions[q].Scores[i] = score;
    }
    Questions[q].AnswerCount = static_cast<std::uint8_t>(i);
  }

  void Type(const std::string& text) { form().Edit1->SetText(text); }
  void Press() { form().Button1->Click(); }
  void Choose(int k) { AnswerButtons[k]->SetChecked(true); }
  // One pass of the idle handler; returns its Done.
  bool Idle() {
    bool done = true;
    form().IdleProc(done);
    return done;
  }

  // The operator's password and the registration: the intro screen is shown.
  void Login() {
    dialogs.inputAnswers = {"Иванов", "101"};
    Type("jw");
    Press();
    ASSERT_EQ(form().Button1->Tag, rsTesting);
  }
  // Login and the Start press: the first question is on screen.
  void Start() {
    Login();
    Press();
  }

  // Runs act once, inside the message loop, as soon as Form1 is shown and holds
  // the keyboard focus; Form1 is closed afterwards. False when that never came.
  bool WhileActive(const std::function<void()>& act) {
    bool ran = false;
    return RunUntil([&] {
      if (!ran && (form().Edit1->Focused() || form().Button1->Focused())) {
        ran = true;
        act();
      }
      return ran;
    });
  }

  std::int64_t now = 10 * 3600;  // seconds since midnight
  ScopedWorkDir workDir;          // no Test.tst, no image folder unless a test makes one
};

}  // namespace test_::testing
