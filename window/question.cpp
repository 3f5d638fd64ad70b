#include <algorithm>
#include <exception>
#include <utility>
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

// Set while the answers wait for their picture: the first of them takes the
// focus as they appear, as it would have had they been there at once.
bool FocusOnAnswers = false;

QuestionRoom RoomOf(const TForm1& form) {
  return {form.ClientWidth(), form.ClientHeight(), form.Panel1->Height(),
          form.Label5->Left(),  form.Label5->Top(),   form.Label5->Height()};
}

// The box a question's picture is decoded for: the most room any question
// gives it (a question text of no height, no answers), so that the next
// question's picture can be decoded before its text is laid out. The fit
// shrinks it further into the room the question leaves.
struct PictureBox {
  int width;
  int height;
};
PictureBox PictureBoxOf(const TForm1& form) {
  QuestionRoom room = RoomOf(form);
  room.textHeight = 0;
  return {std::max(0, FreeWidth(room)), std::max(0, FreeHeight(room))};
}

// The picture file of a question; empty when it has none that could be shown.
std::string PicturePathOf(const TQuestion& question) {
  if (question.ImageFile.Empty()) return {};
  std::string path = platform::AnsiToUtf8(question.ImageFile.View());
  return PictureStaysInFolder(path) ? path : std::string();
}

}  // namespace

void TForm1::ShowQuestion(const std::int32_t& q) {
  const TQuestion& question = Questions[q];
  SetCaption(QuestionCaption(Pos, AskCount));
  FocusOnAnswers = false;

  Label5->SetFontSize(14);
  Label5->SetFontColor(platform::clGreen);
  Label5->SetCaption(platform::AnsiToUtf8(question.Text.View()));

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

  // The picture was read ahead while the question before was on screen; when
  // it is not ready yet, the answers wait for it with the window going on, so
  // that they appear where the picture leaves them. A picture that cannot be
  // opened or read is left out, so the run always gets past its question.
  const std::int32_t shown = q;
  const std::string path = PicturePathOf(question);
  if (path.empty()) {
    Image1->Tag = 0;
    ShowAnswers(shown);
  } else {
    Image1->Tag = 1;
    const PictureBox box = PictureBoxOf(*this);
    LoadTestPicture(*Image1, path, box.width, box.height, [this, shown](bool loaded) {
      if (!loaded) Image1->Tag = 0;
      ShowAnswers(shown);
      if (std::exchange(FocusOnAnswers, false)) SetActiveControl(AnswerButtons[1]);
    });
    // The button disabled below gives its focus up to the first answer when
    // the answers are there; when they are still to come, they take it then.
    FocusOnAnswers = Image1->LoadPending() && Button1->Focused();
  }

  Button1->SetEnabled(false);
  PrepareQuestionPicture(Pos + 1);
}

void TForm1::FocusFirstAnswer() {
  if (Image1->LoadPending()) {
    FocusOnAnswers = true;
    return;
  }
  SetActiveControl(AnswerButtons[1]);
}

void TForm1::PrepareQuestionPicture(std::int32_t pos) {
  // A bank from a failed load may hold 0 in its order.
  if (pos < 1 || pos > AskCount || Order[pos] < 1 || Order[pos] > kMaxQuestions) return;
  const std::string path = PicturePathOf(Questions[Order[pos]]);
  if (path.empty()) return;
  const PictureBox box = PictureBoxOf(*this);
  PrepareTestPicture(*Image1, path, box.width, box.height);
}

void TForm1::ShowAnswers(std::int32_t q) {
  const TQuestion& question = Questions[q];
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
