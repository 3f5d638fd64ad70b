#include "window/form1.h"

#include "platform/runtime/client_area.h"

namespace test_ {

TForm1* Form1 = nullptr;
platform::RangeArray<platform::Label*, 1, 8> AnswerLabels;
platform::RangeArray<platform::RadioButton*, 1, 9> AnswerButtons;

namespace {

platform::Font TimesFont(int height, platform::Color color, bool bold = false) {
  return {"Times New Roman", height, color, bold};
}

}  // namespace

// Controls are made in the order of the stored layout, which is also the order
// they are drawn in: Button1 comes last so that it stands in front of Panel1.
// That order also gives the tab cycle of the layout: Button1, then Edit1 and
// BitBtn1 on the panel, then the answer buttons made by FormCreate.
TForm1::TForm1() {
  SetCaption("Орвелинск, 2000");
  SetClientSize(platform::kClientWidth, platform::kClientHeight);
  SetColor(platform::clScrollBar);
  SetFont({"Arial Cyr", -13, platform::clBlack, false});

  Label5 = new platform::Label(this);
  Label5->SetFont(TimesFont(-19, platform::clBlack));
  Label5->SetAlignment(platform::Alignment::Center);
  Label5->SetLeft(16);
  Label5->SetTop(8);

  Image1 = new platform::Image(this);
  Image1->SetBounds(16, 40, 513, 25);
  Image1->SetStretch(true);

  Image3 = new platform::Image(this);
  Image3->SetBounds(536, 16, 105, 105);
  Image3->SetStretch(true);
  Image3->SetTransparent(true);
  Image3->LoadFromResource(":/assets/emblem.bmp");

  Label3 = new platform::Label(this);
  Label3->SetAutoSize(false);
  Label3->SetFont(TimesFont(-16, platform::clTeal));
  Label3->SetBounds(184, 208, 241, 161);

  Label4 = new platform::Label(this);
  Label4->SetAutoSize(false);
  Label4->SetFont(TimesFont(-16, platform::clPurple, true));
  Label4->SetBounds(56, 56, 473, 129);

  Image4 = new platform::Image(this);
  Image4->SetBounds(288, 192, 113, 201);
  Image4->SetStretch(true);
  Image4->Hide();

  Label6 = new platform::Label(this);
  Label6->SetFont(TimesFont(-19, platform::clGreen));
  Label6->SetAlignment(platform::Alignment::Center);
  Label6->SetLeft(48);
  Label6->SetTop(24);

  const platform::Font panelFont{"Tahoma", -13, platform::clBlack, false};
  Panel1 = new platform::Panel(this);
  Panel1->SetBounds(8, 400, 641, 46);
  Panel1->SetFont(panelFont);
  Panel1->SetBevelWidth(1);
  Panel1->SetColor(platform::clBtnFace);

  Label1 = new platform::Label(Panel1);
  Label1->SetFont(panelFont);
  Label1->SetLeft(128);
  Label1->SetTop(16);
  Label1->SetCaption("Введите пароль");

  // Measured for its empty text before it is placed, so that its right edge,
  // which it keeps from then on, comes out where the layout has it.
  Label2 = new platform::Label(Panel1);
  Label2->SetFont({"Courier", -13, platform::clBlack, false});
  Label2->SetAlignment(platform::Alignment::RightJustify);
  Label2->SetLeft(617);
  Label2->SetTop(16);

  Edit1 = new platform::Edit(Panel1);
  Edit1->SetBounds(232, 8, 65, 24);
  Edit1->SetFont(panelFont);
  Edit1->SetPasswordChar(U'*');
  Edit1->OnChange = [this](platform::Control* sender) { Edit1Change(sender); };
  Edit1->OnKeyPress = [this](platform::Control* sender, char32_t& key) { edit1KeyPress(sender, key); };

  BitBtn1 = new platform::BitBtn(Panel1);
  BitBtn1->SetBounds(536, 8, 89, 28);
  BitBtn1->SetFont(panelFont);
  BitBtn1->SetCaption("Выход");
  BitBtn1->SetGlyph(":/assets/exit_glyph.bmp");
  BitBtn1->SetHint("Выход из программы тестирования");
  BitBtn1->OnClick = [this](platform::Control* sender) { BitBtn1Click(sender); };

  Button1 = new platform::Button(this);
  Button1->SetBounds(21, 409, 82, 28);
  Button1->SetFont(GetFont());
  Button1->SetCaption("OK");
  Button1->OnClick = [this](platform::Control* sender) { Button1Click(sender); };
  Button1->OnKeyPress = [this](platform::Control* sender, char32_t& key) { edit1KeyPress(sender, key); };

  OnFirstActivate = [this](platform::Control* sender) { FormActivate(sender); };
  OnCloseQuery = [this](platform::Control* sender, bool& canClose) { Form1CloseQuery(sender, canClose); };
}

}  // namespace test_
