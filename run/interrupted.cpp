#include "run/interrupted.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/dialogs.h"
#include "records/keeping/continuation.h"
#include "records/keeping/record_keeping.h"
#include "records/time_left.h"
#include "run/countdown_figures.h"
#include "run/interrupted_choice.h"
#include "run/record.h"
#include "run/state.h"
#include "testdata/bank.h"
#include "window/form1.h"

namespace test_ {
namespace {

// The question that was on screen comes back as the press before had left
// it: no answer marked, the main button waiting for one.
void Continue(TForm1& f, const records::FoundRecord& found, int extraMinutes) {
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
  const records::Granted continued = records::ContinueRecord(found, extraMinutes, AttemptNow());
  ExtraMinutes = continued.extraMinutes;
  const TimeLeft left = RemainingTime(records::GivenMinutes(TimeLimit, ExtraMinutes), Elapsed);
  RemainMin = left.min;
  RemainSec = left.sec;
  f.Label2->SetCaption(CountdownText(RemainMin, RemainSec));
  f.Label2->Show();
  f.FocusFirstAnswer();
  if (!continued.granted) platform::ShowWarning(records::GrantRefused());
}

}  // namespace

Interrupted OfferInterrupted(TForm1& f) {
  const records::Interruptions found = records::FindInterrupted(HereNow());
  // A record passed over is told; a share that is slow to answer is no reason to ask.
  if (found.offered.empty() && found.unfit.empty() && found.skipped == 0) return Interrupted::NoneFound;
  const InterruptedChoice choice = MakeInterruptedChoice(found, AskCount, TimeLimit);
  const platform::ChoiceAnswer answer = platform::AskChoice(choice.dialog);
  switch (answer.action) {
    case platform::ChoiceAnswer::Chosen: {
      if (answer.row < 0 || answer.row >= static_cast<int>(choice.rows.size())) return Interrupted::Closed;
      records::FoundRecord chosen = choice.rows[answer.row];
      // Another station has it, or the share cannot say: no question of it here.
      if (const std::optional<std::string> refused = records::ClaimInterrupted(chosen)) {
        platform::ShowWarning(*refused);
        return Interrupted::Closed;
      }
      Continue(f, chosen, std::clamp(answer.minutes, 0, records::kMaxExtraMinutes));
      return Interrupted::Continued;
    }
    case platform::ChoiceAnswer::Other:
      records::EndInterrupted(choice.rows);
      return Interrupted::NewAttempt;
    case platform::ChoiceAnswer::Closed:
      break;
  }
  return Interrupted::Closed;
}

}  // namespace test_
