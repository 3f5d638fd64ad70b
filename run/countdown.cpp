#include "platform/runtime/clock.h"
#include "records/keeping/record_keeping.h"
#include "records/time_left.h"
#include "run/countdown_figures.h"
#include "run/record.h"
#include "run/state.h"
#include "testdata/bank.h"
#include "window/form1.h"

namespace test_ {

namespace {

// Ends the test at the time limit by pressing Button1, once in a run.
void TimeOut(TForm1& f) {
  RemainMin = 0;
  RemainSec = 0;
  Finished = true;
  Answered = true;
  f.Button1->SetEnabled(true);
  // Spent before the press: a press that fails must not come again in the next pass.
  FirstTimeout = false;
  f.Button1->Click();
}

}  // namespace

void TForm1::IdleProc(bool& Done) {
  if (!Finished && Pos > 1) {
    Elapsed = UsedSeconds(UsedBefore, SecondsBetween(StartTime, platform::TimeOfDay()));
    const std::int32_t given = records::GivenMinutes(TimeLimit, ExtraMinutes);
    const TimeLeft left = RemainingTime(given, Elapsed);
    RemainMin = left.min;
    RemainSec = left.sec;
    Label2->SetCaption(CountdownText(RemainMin, RemainSec));
    Done = false;

    // Used up rather than exactly 0:00, so that a missed second, a clock set
    // forward or a negative limit still ends the test.
    if (FirstTimeout && TimeIsUp(given, Elapsed)) TimeOut(*this);
    // Between presses the record is brought up to date now and then, so that
    // little test time is lost when the station goes down.
    if (!Finished) records::KeepRecordAlive(AttemptNow());
  }

  // Once the test is over, Label1 carries the exit prompt, which must stay.
  if (Finished) return;
  SinceAnswer = SecondsBetween(AnswerTime, platform::TimeOfDay());
  if (AnswerScored && SinceAnswer == 2) Label1->Hide();
}

}  // namespace test_
