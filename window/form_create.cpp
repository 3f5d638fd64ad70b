#include "platform/widgets/application.h"
#include "window/form1.h"
#include "window/welcome_texts.h"

namespace test_ {

void TForm1::FormCreate(platform::Control*) {
  platform::App()->OnIdle = [this](bool& done) { IdleProc(done); };
  AddShortcut("Ctrl+Shift+F12", [this, wait = platform::PasswordWait{}](platform::Control* sender) mutable {
    ExtraTimeKey(sender, wait);
  });

  for (int k = 1; k <= 8; ++k) {
    AnswerLabels[k] = new platform::Label(this);
    AnswerLabels[k]->SetLeft(36);
    AnswerLabels[k]->SetWordWrap(true);
  }
  // All nine sit on the window and nothing else there is a radio button, so they
  // form one group; the ninth, never shown, takes the mark off the others.
  for (int k = 1; k <= 9; ++k) {
    AnswerButtons[k] = new platform::RadioButton(this);
    AnswerButtons[k]->SetWidth(17);
    AnswerButtons[k]->SetHeight(17);
    AnswerButtons[k]->SetLeft(16);
    AnswerButtons[k]->Hide();
    AnswerButtons[k]->SetEnabled(true);
    AnswerButtons[k]->OnClick = [this](platform::Control* sender) { SelectorClick(sender); };
  }

  Label4->SetAlignment(platform::Alignment::Center);
  Label6->SetAlignment(platform::Alignment::Center);
  Label4->SetFontSize(12);
  Label6->SetFontSize(14);
  Label5->SetFontSize(12);
  Label3->SetAlignment(platform::Alignment::Center);
  Label3->SetFontSize(12);
  Label3->SetWordWrap(true);
  Label4->SetWordWrap(true);
  Label6->SetLeft(130);

  Label6->SetCaption(kBannerText);
  Label4->SetCaption(kCreditsText);
  Label3->SetCaption(kInstructionsText);
  Label4->Show();
  Label6->Show();
  Label3->Show();

  HideAnswers();
  SetActiveControl(Edit1);
}

void TForm1::HideAnswers() {
  for (int k = 1; k <= 8; ++k) {
    AnswerLabels[k]->Hide();
    AnswerButtons[k]->Hide();
  }
  Image1->Hide();
  // A picture still on its way belongs to the question that goes.
  Image1->CancelLoad();
}

}  // namespace test_
