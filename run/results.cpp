#include "platform/runtime/errors.h"
#include "run/results_text.h"
#include "run/state.h"
#include "testdata/pictures.h"
#include "testdata/bank.h"
#include "window/form1.h"
#include "window/test_picture.h"

namespace test_ {

void ShowResults(std::int32_t Total) {
  TForm1& f = *Form1;
  const std::string text = ResultsText({Surname, Group, AskCount, Pos, Total, RemainMin, RemainSec});

  f.Label6->SetWordWrap(false);
  f.Label6->SetAlignment(platform::Alignment::Center);
  f.Label6->SetFontSize(16);

  f.Label2->Hide();
  f.Label5->Hide();
  f.Label6->SetCaption(text);
  f.Label6->Show();
  f.Button1->SetEnabled(true);
  f.Edit1->Show();
  f.Edit1->SetText("");
  f.Label1->Show();

  // Without its grade picture the results screen is still complete: the press
  // that called us must go on to let the operator close the program.
  try {
    LoadTestPicture(*f.Image4, GradePicturePath(GradeStep(Total, Thresholds)));
    f.Image4->Show();
  } catch (const platform::EPictureOpenError&) {
  } catch (const platform::EPictureFormatError&) {
  }
}

}  // namespace test_
