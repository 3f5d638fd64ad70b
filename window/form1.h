#pragma once
// The main window of the unit test_: its controls, its event handlers and the
// answer controls made at start-up.
#include "platform/widgets/controls.h"
#include "platform/runtime/password_wait.h"
#include "platform/runtime/range_array.h"
#include "testdata/bank.h"

namespace test_ {

class TForm1 : public platform::Form {
 public:
  // Builds the window and its controls as the stored layout describes them; the
  // creation handler FormCreate runs after this.
  TForm1();

  platform::Label* Label5;
  platform::Image* Image1;
  platform::Panel* Panel1;
  platform::Button* Button1;
  platform::Label* Label1;
  platform::Edit* Edit1;
  platform::BitBtn* BitBtn1;
  platform::Label* Label2;
  platform::Image* Image3;
  platform::Label* Label3;
  platform::Label* Label4;
  platform::Image* Image4;
  platform::Label* Label6;

  void FormActivate(platform::Control* Sender);
  void FormCreate(platform::Control* Sender);
  void Button1Click(platform::Control* Sender);
  void SelectorClick(platform::Control* Sender);
  void Edit1Change(platform::Control* Sender);
  void Form1CloseQuery(platform::Control* Sender, bool& CanClose);
  void edit1KeyPress(platform::Control* Sender, char32_t& Key);
  void BitBtn1Click(platform::Control* Sender);
  void IdleProc(bool& Done);
  // Ctrl+Shift+F12: the operator adds minutes to the running test. The wait
  // after wrong passwords outlives the dialog: the shortcut keeps it.
  void ExtraTimeKey(platform::Control* Sender, platform::PasswordWait& wait);

  void HideAnswers();
  void ShowQuestion(const std::int32_t& q);
  // Gives the first answer the focus, now or, when the answers still wait
  // for their picture, as they appear.
  void FocusFirstAnswer();
  // Has the picture of the question at a position of the order read ahead.
  void PrepareQuestionPicture(std::int32_t pos);
  // Fits the picture in, when there is one, and stacks the answers under it.
  void ShowAnswers(std::int32_t q);
  // Fits the picture of the question on screen beside its answers.
  void FitQuestionImage(const TQuestion& question);
};

extern TForm1* Form1;
extern platform::RangeArray<platform::Label*, 1, 8> AnswerLabels;
extern platform::RangeArray<platform::RadioButton*, 1, 9> AnswerButtons;

// The module-level procedures of the run.
void ShowIntro();
void ShowResults(std::int32_t Total);

}  // namespace test_
