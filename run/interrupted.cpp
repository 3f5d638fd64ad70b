#include "run/interrupted.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/runtime/dialogs.h"
#include "records/time_left.h"
#include "run/continuation.h"
#include "run/countdown_figures.h"
#include "run/record.h"
#include "run/record_keeping.h"
#include "run/state.h"
#include "testdata/bank.h"
#include "window/form1.h"

namespace test_ {
namespace {

// 2026-12-15T09:41:07+03:00 as 2026-12-15 09:41.
std::string StartedText(const std::string& iso) {
  std::string text = iso.substr(0, 16);
  std::replace(text.begin(), text.end(), 'T', ' ');
  return text;
}

std::vector<std::string> Row(const records::Record& r) {
  const std::int64_t left = SecondsLeftOf(r);
  // The station that wrote it last is the one that went down.
  const std::string station = r.resumes.empty() ? r.station : r.resumes.back().station;
  return {r.surname,
          r.group,
          station,
          StartedText(r.started),
          std::to_string(r.answered) + " из " + std::to_string(r.askCount),
          records::TimeLeftText(static_cast<std::int32_t>(left / 60), static_cast<std::int32_t>(left % 60))};
}

// The question that was on screen comes back as the press before had left
// it: no answer marked, the main button waiting for one.
void Continue(TForm1& f, const FoundRecord& found, int extraMinutes) {
  AnswerButtons[9]->SetChecked(true);
  f.Edit1->Hide();
  f.Label1->Hide();
  f.BitBtn1->Hide();
  f.Label3->Hide();
  f.Label4->Hide();
  f.Label6->Hide();
  f.Image3->Hide();
  RunFromRecord(found.record);
  const std::int32_t shown = Pos - 1;
  Pos = shown;
  f.ShowQuestion(Order[shown]);
  Pos = shown + 1;
  f.Button1->SetCaption("OK");
  f.Button1->Tag = rsTesting;
  ContinueRecord(found, extraMinutes);
  const TimeLeft left = RemainingTime(GivenMinutes(TimeLimit, ExtraMinutes), Elapsed);
  RemainMin = left.min;
  RemainSec = left.sec;
  f.Label2->SetCaption(CountdownText(RemainMin, RemainSec));
  f.Label2->Show();
  f.SetActiveControl(AnswerButtons[1]);
}

}  // namespace

Interrupted OfferInterrupted(TForm1& f) {
  const std::vector<FoundRecord> offered = FindInterrupted().offered;
  if (offered.empty()) return Interrupted::NoneFound;
  platform::ChoiceDialog dialog;
  dialog.title = "Прерванная попытка";
  dialog.prompt = "Эти попытки теста прервались. Выберите попытку, чтобы её продолжить, или начните новую.";
  dialog.columns = {"Фамилия", "Группа", "Станция", "Начата", "Ответов", "Осталось"};
  for (const FoundRecord& found : offered) dialog.rows.push_back(Row(found.record));
  dialog.chooseButton = "Продолжить";
  dialog.otherButton = "Новая попытка";
  dialog.minutesLabel = "Дополнительное время, минут:";
  dialog.maxMinutes = kMaxExtraMinutes;
  const platform::ChoiceAnswer answer = platform::AskChoice(dialog);
  switch (answer.action) {
    case platform::ChoiceAnswer::Chosen:
      if (answer.row < 0 || answer.row >= static_cast<int>(offered.size())) return Interrupted::Closed;
      Continue(f, offered[answer.row], std::clamp(answer.minutes, 0, kMaxExtraMinutes));
      return Interrupted::Continued;
    case platform::ChoiceAnswer::Other:
      EndInterrupted(offered);
      return Interrupted::NewAttempt;
    case platform::ChoiceAnswer::Closed:
      break;
  }
  return Interrupted::Closed;
}

}  // namespace test_
