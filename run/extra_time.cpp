// Ctrl+Shift+F12 while a question is on screen: the operator adds minutes
// for this student.
#include <algorithm>
#include <optional>
#include <string>

#include "platform/runtime/clock.h"
#include "platform/runtime/dialogs.h"
#include "records/keeping/continuation.h"
#include "records/keeping/record_keeping.h"
#include "records/time_left.h"
#include "run/countdown_figures.h"
#include "run/password_setting.h"
#include "run/record.h"
#include "run/state.h"
#include "testdata/bank.h"
#include "window/form1.h"

namespace test_ {

void TForm1::ExtraTimeKey(platform::Control*, platform::PasswordWait& wait) {
  if (Button1->Tag != rsTesting || Pos < 2 || Finished) return;
  platform::GrantDialog dialog;
  dialog.title = "Дополнительное время";
  dialog.passwordLabel = "Пароль оператора:";
  dialog.minutesLabel = "Добавить минут:";
  dialog.minMinutes = 1;
  dialog.maxMinutes = records::kMaxExtraMinutes;
  dialog.minutes = 1;
  dialog.cancelButton = "Отмена";
  dialog.wait = &wait;
  // A wrong password brings the dialog back, with the minutes typed and the wait.
  for (;;) {
    platform::GrantAnswer answer = platform::AskGrant(dialog);
    // A password that comes before the wait is over is not looked at.
    const bool checked = answer.accepted && wait.SecondsLeft(platform::MillisecondsOfDay()) == 0;
    const bool right = checked && OperatorPasswordAccepted(answer.password);
    Wipe(answer.password);
    if (!answer.accepted) return;
    dialog.minutes = answer.minutes;
    if (right) break;
    if (!checked) continue;
    wait.Refused(platform::MillisecondsOfDay());
    platform::ShowWarning("Пароль неверен");
    // The test may have ended behind the dialogs.
    if (Finished) return;
  }
  wait.Accepted();
  // The countdown ran on behind the dialog; time that ran out meanwhile is
  // not given back.
  if (Finished) return;
  const std::optional<int> granted = records::GrantExtraTime(std::clamp(dialog.minutes, 1, records::kMaxExtraMinutes), AttemptNow());
  if (!granted) {
    platform::ShowWarning(records::GrantRefused());
    return;
  }
  ExtraMinutes = *granted;
  const TimeLeft left = RemainingTime(records::GivenMinutes(TimeLimit, ExtraMinutes), Elapsed);
  RemainMin = left.min;
  RemainSec = left.sec;
  Label2->SetCaption(CountdownText(RemainMin, RemainSec));
}

}  // namespace test_
