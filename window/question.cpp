#include <algorithm>
#include <exception>
#include <vector>

#include "platform/runtime/codepage.h"
#include "run/state.h"
#include "testdata/answer_order.h"
#include "testdata/bank.h"
#include "testdata/pictures.h"
#include "window/accessible_text.h"
#include "window/fit.h"
#include "window/form1.h"
#include "window/test_picture.h"

namespace test_ {
namespace {

QuestionRoom RoomOf(const TForm1& form) {
  return {form.ClientWidth(), form.ClientHeight(), form.Panel1->Height(),
          form.Label5->Left(),  form.Label5->Top(),   form.Label5->Height()};
}

// Loads the question's picture into Image1; false when there is none to show.
// A picture that cannot be read is left out like one that cannot be opened, so
// the run always gets past its question.
bool LoadQuestionPicture(TForm1& form, const std::string& path) {
  if (!PictureStaysInFolder(path)) return false;
  // A large JPEG is decoded no bigger than the most room it could get now.
  QuestionRoom room = RoomOf(form);
  int hintWidth = std::max(0, FreeWidth(room));
  int hintHeight = std::max(0, FreeHeight(room));
  // Whatever goes wrong, running out of memory included, costs the picture only.
  try {
    LoadTestPicture(*form.Image1, path, hintWidth, hintHeight);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace

void TForm1::ShowQuestion(const std::int32_t& q) {
  const TQuestion& question = Questions[q];
  SetCaption(QuestionCaption(Pos, AskCount));

  Label5->SetFontSize(14);
  Label5->SetFontColor(platform::clGreen);
  Label5->SetCaption(platform::AnsiToUtf8(question.Text.View()));

  if (question.ImageFile.Empty()) {
    Image1->Tag = 0;
  } else {
    Image1->Tag = 1;
    if (!LoadQuestionPicture(*this, platform::AnsiToUtf8(question.ImageFile.View()))) Image1->Tag = 0;
  }

  // Emptied and widened first, so that each answer wraps at the full width.
  for (int k = 1; k <= question.AnswerCount; ++k) {
    AnswerLabels[k]->SetCaption("");
    AnswerLabels[k]->SetFontSize(12);
    AnswerLabels[k]->SetWidth(ClientWidth() - Label5->Left() - 5);
  }
  for (int k = 1; k <= question.AnswerCount; ++k) {
    // The slots show the answers in this position's drawn order.
    std::string answer = platform::AnsiToUtf8(question.Answers[AnswerAt(Pos, k)].View());
    AnswerLabels[k]->SetCaption(answer);
    AnswerButtons[k]->SetAccessibleName(AccessibleText(answer));
  }

  if (Image1->Tag == 1) FitQuestionImage(question);
  if (Image1->Tag == 1) Image1->Show();

  int firstTop = Image1->Tag == 1 ? Image1->Top() + Image1->Height() + 5 : BelowText(RoomOf(*this));
  std::vector<int> heights;
  for (int k = 1; k <= question.AnswerCount; ++k) heights.push_back(AnswerLabels[k]->Height());
  std::vector<int> tops = AnswerTops(firstTop, heights);
  for (int k = 1; k <= question.AnswerCount; ++k) {
    AnswerLabels[k]->SetTop(tops[k - 1]);
    AnswerButtons[k]->SetTop(tops[k - 1]);
    AnswerLabels[k]->Show();
    AnswerButtons[k]->Show();
  }

  Button1->SetEnabled(false);
}

// Leaves the picture flag at 0 when the picture gets no room at all.
void TForm1::FitQuestionImage(const TQuestion& question) {
  QuestionRoom room = RoomOf(*this);
  std::vector<int> answerHeights;
  for (int k = 1; k <= question.AnswerCount; ++k) {
    if (!AnswerLabels[k]->Caption().empty()) answerHeights.push_back(AnswerLabels[k]->Height());
  }
  PictureFit fit = FitPicture(Image1->PictureWidth(), Image1->PictureHeight(), FreeWidth(room),
                              FreeHeight(room, answerHeights));
  if (fit.shown) {
    Image1->SetBounds(room.textLeft, BelowText(room), fit.width, fit.height);
  } else {
    Image1->Tag = 0;
  }
  Label5->Show();
}

}  // namespace test_
