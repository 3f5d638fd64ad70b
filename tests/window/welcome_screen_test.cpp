// The window as start-up leaves it: the welcome screen with the password field.
#include <string>

#include "tests/support/form_fixture.h"
#include "platform/runtime/clock.h"
#include "window/welcome_texts.h"

namespace test_::testing {
namespace {

using WelcomeScreen = FormTest;

// One row of the layout table. Left and top count from the control's parent, so the rows of
// controls on Panel1 are in the panel's coordinates.
struct Box {
  const char* name;
  platform::Control* control;
  int left, top, width, height;  // width and height -1: sized to its text
};

TEST_F(WelcomeScreen, ControlsStandWhereTheLayoutPutsThem) {
  TForm1& f = form();
  EXPECT_EQ(f.Caption(), "Орвелинск, 2000");
  EXPECT_EQ(f.ClientWidth(), 652);
  EXPECT_EQ(f.ClientHeight(), 449);

  const Box boxes[] = {
      {"Label5", f.Label5, 16, 8, -1, -1},         {"Image1", f.Image1, 16, 40, 513, 25},
      {"Image3", f.Image3, 536, 16, 105, 105},     {"Label3", f.Label3, 184, 208, 241, 161},
      {"Label4", f.Label4, 56, 56, 473, 129},      {"Image4", f.Image4, 288, 192, 113, 201},
      {"Label6 starts at 130", f.Label6, 130, 24, -1, -1},
      {"Panel1", f.Panel1, 8, 400, 641, 46},       {"Label1", f.Label1, 128, 16, -1, -1},
      {"Edit1", f.Edit1, 232, 8, 65, 24},          {"BitBtn1", f.BitBtn1, 536, 8, 89, 28},
      {"Button1", f.Button1, 21, 409, 82, 28},
  };
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(b.control->Left(), b.left);
    EXPECT_EQ(b.control->Top(), b.top);
    // The size of a self-sized label depends on the fonts of the display, so only its position is
    // compared.
    if (b.width >= 0) {
      EXPECT_EQ(b.control->Width(), b.width);
      EXPECT_EQ(b.control->Height(), b.height);
    }
  }
  // The countdown line ends where it will keep ending as its text grows.
  EXPECT_EQ(f.Label2->Left() + f.Label2->Width(), 625);
  EXPECT_EQ(f.Label2->Top(), 16);
  // The parents fix what the coordinates in the table mean. Button1 belongs to the form although
  // it stands in the panel's area: its top 409 lies between the panel's edges at 400 and 446.
  EXPECT_EQ(f.Label1->Parent(), f.Panel1);
  EXPECT_EQ(f.Label2->Parent(), f.Panel1);
  EXPECT_EQ(f.Edit1->Parent(), f.Panel1);
  EXPECT_EQ(f.BitBtn1->Parent(), f.Panel1);
  EXPECT_EQ(f.Button1->Parent(), &f);
}

TEST_F(WelcomeScreen, LabelsCarryTheirTextsAndFonts) {
  TForm1& f = form();
  struct Text {
    const char* name;
    platform::Label* label;
    std::string caption;
    platform::Font font;
    platform::Alignment alignment;
  };
  const Text texts[] = {
      {"Label5: the question, empty for now", f.Label5, "", {"Times New Roman", -16, platform::clBlack, false},
       platform::Alignment::Center},
      {"Label6: the banner", f.Label6, " Программа тестирования Kvarel 2.0 \r",
       {"Times New Roman", -19, platform::clGreen, false}, platform::Alignment::Center},
      {"Label4: the credits", f.Label4, kCreditsText, {"Times New Roman", -16, platform::clPurple, true},
       platform::Alignment::Center},
      {"Label3: the instructions", f.Label3,
       "\r \r\r Для продолжения введите пароль и нажмите ОК,\r для завершения работы программы - Выход ",
       {"Times New Roman", -16, platform::clTeal, false}, platform::Alignment::Center},
      {"Label1: the password prompt", f.Label1, "Введите пароль", {"Tahoma", -13, platform::clBlack, false},
       platform::Alignment::LeftJustify},
      {"Label2: the countdown, empty", f.Label2, "", {"Courier", -13, platform::clBlack, false},
       platform::Alignment::RightJustify},
  };
  for (const Text& t : texts) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(t.label->Caption(), t.caption);
    EXPECT_EQ(t.label->GetFont().name, t.font.name);
    EXPECT_EQ(t.label->GetFont().height, t.font.height);
    EXPECT_EQ(t.label->GetFont().color, t.font.color);
    EXPECT_EQ(t.label->GetFont().bold, t.font.bold);
    EXPECT_EQ(t.label->GetAlignment(), t.alignment);
  }
  // rfind with position 0 can match only at the very start, which makes this a starts-with test.
  EXPECT_EQ(std::string(kCreditsText).rfind("\r Разработана \r", 0), 0u);
  // The place of the authors' line equals that of the last line break, so no line follows it. The
  // check above has already found a break at the start, which rules out that both sides are npos.
  EXPECT_EQ(std::string(kCreditsText).find("\r Авторы: "), std::string(kCreditsText).rfind('\r'));
  EXPECT_TRUE(f.Label3->WordWrap());
  EXPECT_TRUE(f.Label4->WordWrap());
  // With AutoSize off these two keep the fixed boxes of the layout, 241 by 161 and 473 by 129, and
  // wrap their text inside.
  EXPECT_FALSE(f.Label3->AutoSize());
  EXPECT_FALSE(f.Label4->AutoSize());
  EXPECT_EQ(f.GetFont().name, "Arial Cyr");
  EXPECT_EQ(f.GetFont().height, -13);
  EXPECT_EQ(f.Button1->GetFont().name, "Arial Cyr");
  EXPECT_EQ(f.Edit1->GetFont().name, "Tahoma");
  EXPECT_EQ(f.BitBtn1->GetFont().name, "Tahoma");
  EXPECT_EQ(f.Button1->Caption(), "OK");
  EXPECT_EQ(f.BitBtn1->Caption(), "Выход");
  EXPECT_EQ(f.Edit1->Text(), "");
}

TEST_F(WelcomeScreen, OnlyTheWelcomeControlsAreShown) {
  TForm1& f = form();
  struct Shown {
    const char* name;
    platform::Control* control;
    bool visible;
  };
  const Shown controls[] = {
      {"Label5", f.Label5, true},   {"Image1", f.Image1, false}, {"Image3", f.Image3, true},
      {"Label3", f.Label3, true},   {"Label4", f.Label4, true},  {"Image4", f.Image4, false},
      {"Label6", f.Label6, true},   {"Panel1", f.Panel1, true},  {"Label1", f.Label1, true},
      {"Label2", f.Label2, true},   {"Edit1", f.Edit1, true},    {"BitBtn1", f.BitBtn1, true},
      {"Button1", f.Button1, true},
  };
  for (const Shown& c : controls) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.control->Visible(), c.visible);
    // Button1 is in the table too, so its Tag must be 0 here and rsWelcome below; both hold only
    // while rsWelcome is 0.
    EXPECT_EQ(c.control->Tag, 0);
  }
  for (int k = 1; k <= 8; ++k) EXPECT_FALSE(AnswerLabels[k]->Visible()) << k;
  for (int k = 1; k <= 9; ++k) EXPECT_FALSE(AnswerButtons[k]->Visible()) << k;
  EXPECT_TRUE(f.Button1->Enabled());
  EXPECT_TRUE(f.Image3->HasPicture());
  EXPECT_FALSE(f.Image1->HasPicture());
  EXPECT_FALSE(f.Image4->HasPicture());
  EXPECT_EQ(f.Button1->Tag, rsWelcome);
}

TEST_F(WelcomeScreen, ShownWindowGivesTheKeyboardToThePasswordField) {
  ScopedWorkDir workDir;
  // Focus arrives through the event loop once the window is up, so the test waits for the
  // condition instead of checking it once. The lambda captures nothing and therefore goes through
  // the global Form1.
  EXPECT_TRUE(RunUntil([] { return Form1->Edit1->Focused(); }));
  EXPECT_FALSE(form().Button1->Focused());
}

TEST_F(WelcomeScreen, AnswerControlsAreMadeHiddenInOneGroup) {
  for (int k = 1; k <= 8; ++k) {
    SCOPED_TRACE("label " + std::to_string(k));
    EXPECT_EQ(AnswerLabels[k]->Parent(), &form());
    EXPECT_EQ(AnswerLabels[k]->Left(), 36);
    EXPECT_EQ(AnswerLabels[k]->Top(), 0);
    EXPECT_TRUE(AnswerLabels[k]->WordWrap());
    EXPECT_EQ(AnswerLabels[k]->Caption(), "");
    EXPECT_EQ(AnswerLabels[k]->GetFont().name, "Arial Cyr");
  }
  for (int k = 1; k <= 9; ++k) {
    SCOPED_TRACE("button " + std::to_string(k));
    EXPECT_EQ(AnswerButtons[k]->Parent(), &form());
    // A button 17 wide at 16 ends at 33, three pixels before its label at 36.
    EXPECT_EQ(AnswerButtons[k]->Left(), 16);
    EXPECT_EQ(AnswerButtons[k]->Top(), 0);
    EXPECT_EQ(AnswerButtons[k]->Width(), 17);
    EXPECT_EQ(AnswerButtons[k]->Height(), 17);
    EXPECT_TRUE(AnswerButtons[k]->Enabled());
    EXPECT_FALSE(AnswerButtons[k]->Checked());
  }
  // Checking 3 and then 9 must leave 9 alone checked, which shows that the hidden ninth button
  // shares a group with the answers. Checking it is thus a way to have none of the eight answers
  // chosen.
  AnswerButtons[3]->SetChecked(true);
  AnswerButtons[9]->SetChecked(true);
  for (int k = 1; k <= 8; ++k) EXPECT_FALSE(AnswerButtons[k]->Checked()) << k;
  EXPECT_TRUE(AnswerButtons[9]->Checked());
}

TEST_F(WelcomeScreen, HideAnswersHidesButKeepsTextsPlacesAndChoice) {
  for (int k = 1; k <= 8; ++k) {
    // Each label gets its own text and its own top, 101 to 108, so that a reset or a mix-up
    // between labels would show.
    AnswerLabels[k]->SetCaption("answer " + std::to_string(k));
    AnswerLabels[k]->SetTop(100 + k);
    AnswerLabels[k]->Show();
    AnswerButtons[k]->Show();
  }
  AnswerButtons[2]->SetChecked(true);
  form().Image1->Show();

  // Hiding covers the picture too but clears nothing: whoever shows the next question has to take
  // the check off and write new texts and places.
  form().HideAnswers();

  for (int k = 1; k <= 8; ++k) {
    SCOPED_TRACE(k);
    EXPECT_FALSE(AnswerLabels[k]->Visible());
    EXPECT_FALSE(AnswerButtons[k]->Visible());
    EXPECT_EQ(AnswerLabels[k]->Caption(), "answer " + std::to_string(k));
    EXPECT_EQ(AnswerLabels[k]->Top(), 100 + k);
  }
  EXPECT_TRUE(AnswerButtons[2]->Checked());
  EXPECT_FALSE(form().Image1->Visible());
}

// Each event reaches the handler the layout names; the handlers' own effects
// show that they ran.
TEST_F(WelcomeScreen, EventsReachTheirHandlers) {
  // The blocks share one form and one record of dialogs, so their order matters: the warnings add
  // up from 1 to 3, and the close request is tried before the last block sets MayClose.
  TForm1& f = form();
  {
    SCOPED_TRACE("Edit1 change: Edit1Change keeps a copy of the entry");
    f.Edit1->SetText("secret");
    EXPECT_EQ(PasswordEntry, "secret");
  }
  {
    SCOPED_TRACE("Enter in Edit1: edit1KeyPress presses Button1, which refuses the password");
    char32_t key = 13;
    f.Edit1->OnKeyPress(f.Edit1, key);
    // The handler takes the key by reference and sets it to 0, which marks the key as used up.
    EXPECT_EQ(key, 0u);
    EXPECT_EQ(dialogs.warnings, std::vector<std::string>{"Пароль введен неверно"});
  }
  {
    SCOPED_TRACE("Enter on Button1: edit1KeyPress too");
    char32_t key = 13;
    f.Button1->OnKeyPress(f.Button1, key);
    EXPECT_EQ(dialogs.warnings.size(), 2u);
  }
  {
    SCOPED_TRACE("a click of Button1: Button1Click");
    f.Button1->Click();
    EXPECT_EQ(dialogs.warnings.size(), 3u);
  }
  {
    SCOPED_TRACE("an answer button becoming checked: SelectorClick enables Button1");
    // Both are put in the opposite state first, so the two expectations can pass only if the
    // handler ran.
    f.Button1->SetEnabled(false);
    Answered = false;
    AnswerButtons[9]->SetChecked(true);
    EXPECT_TRUE(f.Button1->Enabled());
    EXPECT_TRUE(Answered);
  }
  {
    SCOPED_TRACE("a close request: Form1CloseQuery refuses it");
    bool canClose = true;
    f.OnCloseQuery(&f, canClose);
    EXPECT_FALSE(canClose);
  }
  {
    SCOPED_TRACE("the idle event: IdleProc hides the feedback two seconds after an answer");
    // The clock counts milliseconds and AnswerTime seconds: it is now second 36000 and the answer
    // came at 35998, so two seconds have passed.
    platform::SetClockForTests([] { return std::int64_t{36000} * 1000; });
    AnswerScored = true;
    AnswerTime = 36000 - 2;
    platform::App()->Idle();
    // Takes the fixed time away again, so that it does not carry over into later tests of the same
    // process.
    platform::SetClockForTests({});
    EXPECT_FALSE(f.Label1->Visible());
  }
  {
    SCOPED_TRACE("a click of BitBtn1: BitBtn1Click lets the window close");
    f.BitBtn1->Click();
    EXPECT_TRUE(MayClose);
  }
}

}  // namespace
}  // namespace test_::testing
