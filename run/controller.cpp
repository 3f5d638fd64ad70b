#include <string>

#include "platform/runtime/clock.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/errors.h"
#include "run/answer_score.h"
#include "run/interrupted.h"
#include "run/password_setting.h"
#include "run/record_keeping.h"
#include "run/state.h"
#include "testdata/answer_order.h"
#include "testdata/bank.h"
#include "testdata/sealed_load.h"
#include "window/form1.h"

namespace test_ {

namespace {

// Asks until OK comes with a non-empty entry: the run cannot go on without it.
std::string Register(const std::string& prompt) {
  for (;;) {
    std::string entry;
    if (platform::InputQuery("Регистрация", prompt, entry) && !entry.empty()) return entry;
  }
}

// The password just accepted opens a sealed test, which is loaded now; a
// failed load is shown as at start-up and the run goes on from the bank it
// left. A password that opens none of the test's slots, or a damaged file,
// keeps the run at its gate.
bool OpenSealed(TForm1& f) {
  try {
    OpenSealedTestWith(PasswordEntry);
  } catch (const ESealedTestLocked&) {
    platform::ShowWarning(kSealedTestLockedMessage);
    f.Edit1->SetFocus();
    return false;
  } catch (const ESealedTestDamaged& e) {
    platform::ShowErrorBox(platform::ErrorBoxText(e.what()));
    f.Edit1->SetFocus();
    return false;
  } catch (const platform::EInOutError& e) {
    platform::ShowErrorBox(platform::ErrorBoxText(e.what()));
  }
  return true;
}

void WelcomePress(TForm1& f) {
  f.Edit1->SetFocus();
  if (!OperatorPasswordAccepted(PasswordEntry)) {
    platform::ShowWarning("Пароль введен неверно");
    f.Edit1->SetFocus();
    return;
  }
  if (SealedTestWaiting() && !OpenSealed(f)) return;
  Wipe(PasswordEntry);
  // The accepted password is not kept, not even in the hidden field.
  f.Edit1->SetText("");
  switch (OfferInterrupted(f)) {
    case Interrupted::NoneFound:
    case Interrupted::NewAttempt:
      break;
    case Interrupted::Closed:
      f.Edit1->SetFocus();
      return;
    case Interrupted::Continued:
      return;
  }
  f.Edit1->Hide();
  f.Label1->Hide();
  f.BitBtn1->Hide();
  ShowIntro();
  f.Button1->SetFocus();
  f.Label2->Show();
  f.Button1->Tag = rsTesting;
  Surname = Register("Введите фамилию");
  Group = Register("Введите номер группы");
}

// The score of the question on screen, at position Pos - 1, for the answer chosen.
std::uint8_t ScoreOnScreen() { return AnswerScore(Order[Pos - 1], Selected); }

void EndOfTest(TForm1& f) {
  f.Label1->SetCaption("Введите пароль ");
  f.Button1->SetCaption("The end");
  f.Button1->SetEnabled(true);
  ShowResults(Total);
  f.Button1->Tag = rsResults;
  f.SetCaption("Конец тестирования");
  f.Label2->Hide();
  Wipe(PasswordEntry);
}

void TestingPress(TForm1& f) {
  const std::int32_t chosen = Selected;
  // Takes the mark off answers 1 to 8 without choosing one.
  AnswerButtons[9]->SetChecked(true);
  f.HideAnswers();
  if (Pos == 1) {
    f.Button1->SetCaption("OK");
    StartTime = platform::TimeOfDay();
  }
  if (Answered) {
    f.Label6->Hide();
    // Scored before the next question clears the choice.
    const std::uint8_t score = Pos > 1 ? ScoreOnScreen() : 0;
    if (!(Pos == AskCount + 1 || Finished)) {
      // A question left without a choice scores nothing, not the last question's choice.
      Selected = 0;
      f.ShowQuestion(Order[Pos]);
    }
    if (Pos > 1) {
      Total += score;
      f.Label1->SetCaption(score == 1 ? "Верно" : "Неверно");
      AnswerTime = platform::TimeOfDay();
      AnswerScored = true;
      f.Label1->Show();
    }
    ++Pos;
    Answered = false;
    if (Pos == AskCount + 2) Finished = true;
  }
  if (Finished) EndOfTest(f);
  KeepRecord(chosen);
}

void ResultsPress(TForm1& f) {
  if (OperatorPasswordAccepted(PasswordEntry)) {
    Wipe(PasswordEntry);
    MayClose = true;
    f.Close();
    return;
  }
  platform::ShowWarning("Пароль неверен");
  f.Edit1->SetFocus();
}

}  // namespace

void TForm1::Button1Click(platform::Control*) {
  switch (Button1->Tag) {
    case rsWelcome:
      WelcomePress(*this);
      break;
    case rsTesting:
      TestingPress(*this);
      break;
    case rsResults:
      ResultsPress(*this);
      break;
  }
}

void TForm1::SelectorClick(platform::Control*) {
  if (Pos > 1) {
    const TQuestion& question = Questions[Order[Pos - 1]];
    for (int i = 1; i <= question.AnswerCount; ++i)
      if (AnswerButtons[i]->Checked()) Selected = AnswerAt(Pos - 1, i);
  }
  Label1->Hide();
  Button1->SetEnabled(true);
  Answered = true;
}

void TForm1::Edit1Change(platform::Control*) {
  std::string text = Edit1->Text();
  Wipe(PasswordEntry);
  PasswordEntry = text;
  Wipe(text);
}

void TForm1::edit1KeyPress(platform::Control*, char32_t& Key) {
  if (Key != 13) return;
  Key = 0;
  SetActiveControl(Button1);
  Button1Click(Button1);
}

void TForm1::Form1CloseQuery(platform::Control*, bool& CanClose) { CanClose = MayClose; }

// Only the welcome screen offers the way out; once the password has been
// accepted, nothing that presses the hidden button may end the run.
void TForm1::BitBtn1Click(platform::Control*) {
  if (Button1->Tag != rsWelcome) return;
  MayClose = true;
  Close();
}

}  // namespace test_
