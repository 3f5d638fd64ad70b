/*
 * Puts the form into its introduction state and resets Pos and Answered for the start of the run.
 */
#include "run/intro_text.h"
#include "run/state.h"
#include "testdata/bank.h"
#include "window/form1.h"

namespace test_ {

void ShowIntro() {
  TForm1& f = *Form1;
  f.Label4->Hide();
  f.Label3->Hide();
  f.Label6->Show();
  f.Label6->SetFontSize(14);
  // Uses the width the label has before its new caption, so it stays ahead of SetCaption.
  f.Label6->SetLeft(IntroLabelLeft(f.OuterWidth(), f.Label6->Width()));
  f.Label6->SetAlignment(platform::Alignment::Center);
  f.Label6->SetCaption(IntroScreenText(IntroText, AskCount, TimeLimit));
  f.Button1->SetCaption("Start");
  f.Button1->SetEnabled(true);
  f.Image3->Hide();
  Pos = 1;
  Answered = true;
  // Read while the student reads the introduction and registers.
  f.PrepareQuestionPicture(Pos);
}

}  // namespace test_
