// The idle handler: the countdown line, the time-out and hiding the feedback.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/widgets/application.h"
#include "run_fixture.h"

namespace test_::testing {
namespace {

class Countdown : public RunTest {
 protected:
  // Kept apart from now, which the tests move, so that a moment can be written as start plus the
  // seconds elapsed.
  std::int64_t start = 0;
  // Takes seconds since midnight. The clock is set before Start() because the start press records
  // it as the time everything is counted from.
  void StartAt(std::int64_t seconds) {
    now = seconds;
    start = seconds;
    Start();
  }
};

TEST_F(Countdown, NothingCountsBeforeTheFirstQuestion) {
  // Idle returns true when there is no countdown to run and false while a test is under way,
  // including the pass that ends it.
  EXPECT_TRUE(Idle());
  Login();
  // Far beyond the limit of 1200 seconds, so a count begun at login would have ended the test
  // here.
  now += 5000;
  EXPECT_TRUE(Idle());
  EXPECT_EQ(form().Label2->Caption(), "");
  // The tag is already rsTesting before the first question, so it cannot tell on its own whether
  // the countdown has begun.
  EXPECT_EQ(form().Button1->Tag, rsTesting);
  EXPECT_EQ(Pos, 1);
}

TEST_F(Countdown, Label2ReadsTheTimeLeft) {
  struct Pass {
    std::int32_t elapsed;
    const char* reads;
  } passes[] = {
      {0, "До конца теста 20 00"},  {1, "До конца теста 19:59"},  {2, "До конца теста 19 58"},
      {51, "До конца теста 19:09"}, {52, "До конца теста 19 08"}, {1199, "До конца теста 0:01"},
  };
  StartAt(36000);
  for (const auto& p : passes) {
    now = start + p.elapsed;
    EXPECT_FALSE(Idle()) << p.elapsed;
    EXPECT_EQ(form().Label2->Caption(), p.reads) << p.elapsed;
    // Elapsed is worked out afresh from the clock on each pass, not counted up, so the jump from
    // 52 to 1199 does no harm.
    EXPECT_EQ(Elapsed, p.elapsed);
  }
  EXPECT_EQ(form().Button1->Tag, rsTesting);
}

TEST_F(Countdown, TimeOutScoresTheChosenAnswerAndShowsTheResults) {
  StartAt(36000);
  Choose(2);
  Press();     // question 1 scored 0; question 2 on screen
  Choose(1);   // scores 1
  now = start + 1200;
  EXPECT_FALSE(Idle());
  EXPECT_TRUE(Finished);
  // Cleared by the time-out. A test that ends in another way leaves it true, as
  // FinishedTestIsNotTimedOut checks.
  EXPECT_FALSE(FirstTimeout);
  EXPECT_EQ(form().Button1->Tag, rsResults);
  EXPECT_EQ(Total, 1);
  // One past the last of three questions, though the third was never shown.
  EXPECT_EQ(Pos, 4);
  EXPECT_EQ(RemainMin, 0);
  EXPECT_EQ(RemainSec, 0);
  EXPECT_FALSE(form().Label2->Visible());
  const std::string& results = form().Label6->Caption();
  // Question 1 and the one on screen when time ran out.
  EXPECT_NE(results.find("Получено ответов : 2\r"), std::string::npos) << results;
  EXPECT_NE(results.find("\rДо конца теста осталось : 0 : 00"), std::string::npos) << results;
}

TEST_F(Countdown, TimeOutWithoutAChoiceScoresTheQuestionOnScreenZero) {
  StartAt(36000);
  Choose(1);
  Press();  // question 1 scored 1; question 2, whose first answer scores 1, on screen
  now = start + 1200;
  Idle();
  EXPECT_EQ(form().Button1->Tag, rsResults);
  // The point comes from question 1. Had the first answer of question 2 been taken by default, the
  // total would be 2.
  EXPECT_EQ(Total, 1);
  EXPECT_EQ(Pos, 4);
  EXPECT_NE(form().Label6->Caption().find("Получено ответов : 2\r"), std::string::npos);
}

struct UsedUp {
  const char* name;
  std::int32_t timeLimit;
  std::int32_t elapsed;
  // GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw
  // bytes of the struct.
  friend void PrintTo(const UsedUp& u, std::ostream* os) { *os << u.name; }
};

class TimeUsedUp : public Countdown, public ::testing::WithParamInterface<UsedUp> {};

TEST_P(TimeUsedUp, EndsTheTestWithNoTimeLeft) {
  // Set before the start, so that a limit of zero is already in force in the very second the test
  // begins.
  TimeLimit = GetParam().timeLimit;
  StartAt(36000);
  now = start + GetParam().elapsed;
  Idle();
  EXPECT_EQ(form().Button1->Tag, rsResults);
  // RemainingTime goes negative past the limit, but the results must show zero and not the
  // overrun.
  EXPECT_EQ(RemainMin, 0);
  EXPECT_EQ(RemainSec, 0);
  EXPECT_NE(form().Label6->Caption().find("До конца теста осталось : 0 : 00"), std::string::npos);
}

// The names become parts of test names, so they have to be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Countdown, TimeUsedUp,
                         ::testing::Values(UsedUp{"PassMissedTheSecondOfZero", 20, 1203},
                                           UsedUp{"ClockSetForwardFarPastTheLimit", 20, 20000},
                                           UsedUp{"ZeroLimitInTheSecondOfStart", 0, 0},
                                           UsedUp{"NegativeLimit", -5, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Countdown, FinishedTestIsNotTimedOut) {
  StartAt(36000);
  for (int k = 1; k <= 3; ++k) {
    Choose(1);
    now += 10;
    Idle();
    Press();
  }
  ASSERT_EQ(form().Button1->Tag, rsResults);
  // The time left is frozen at the last answer, 30 seconds in. A pass long after the limit must
  // not recount it.
  const std::int32_t min = RemainMin, sec = RemainSec;
  now = start + 5000;
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(FirstTimeout);
  EXPECT_EQ(RemainMin, min);
  EXPECT_EQ(RemainSec, sec);
  EXPECT_TRUE(dialogs.warnings.empty());  // no press on the results screen
}

TEST_F(Countdown, TestEndedByTheStartPressIsNotPressedAgain) {
  // With nothing to ask, the start press itself leads to the results, and the next pass must not
  // press the button again there.
  AskCount = 0;
  StartAt(36000);
  ASSERT_EQ(form().Button1->Tag, rsResults);
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(FirstTimeout);
  EXPECT_TRUE(dialogs.warnings.empty());
  EXPECT_NE(form().Label6->Caption().find("До конца теста осталось : 0 : 00"), std::string::npos);
}

TEST_F(Countdown, FailedTimeOutPressIsReportedOnceAndNeverRepeated) {
  StartAt(36000);
  Order[1] = 0;  // the question on screen can no longer be scored: the press fails
  now = start + 1200;
  // Guarded turns the failure into an entry in dialogs.errors, so the test can go on to later
  // passes.
  platform::Guarded([&] { Idle(); });
  ASSERT_EQ(dialogs.errors.size(), 1u);
  // Both flags hold although the press failed. They are what keeps each later pass from pressing
  // again and reporting the same error every time.
  EXPECT_FALSE(FirstTimeout);
  EXPECT_TRUE(Finished);
  now += 1;
  platform::Guarded([&] { Idle(); });
  platform::Guarded([&] { Idle(); });
  EXPECT_EQ(dialogs.errors.size(), 1u);
}

TEST_F(Countdown, MidnightInsideTheTest) {
  TimeLimit = 1;
  StartAt(86390);  // 23:59:50
  // Nine seconds in, so 60 - 9 = 51 are left.
  now = 86399;
  Idle();
  EXPECT_EQ(form().Label2->Caption(), "До конца теста 0:51");
  now = 5;  // 00:00:05, fifteen seconds in
  Idle();
  EXPECT_EQ(Elapsed, 15);
  EXPECT_EQ(form().Label2->Caption(), "До конца теста 0:45");
  EXPECT_EQ(form().Button1->Tag, rsTesting);
  now = 50;  // sixty seconds in
  Idle();
  EXPECT_EQ(form().Button1->Tag, rsResults);
}

TEST_F(Countdown, FeedbackHiddenTwoSecondsAfterTheAnswer) {
  StartAt(36000);
  Choose(1);
  Press();
  ASSERT_TRUE(form().Label1->Visible());
  for (int after : {0, 1}) {
    now = start + after;
    Idle();
    EXPECT_TRUE(form().Label1->Visible()) << after;
  }
  // The pass at 3 comes before the one at 2 because the match is on exactly two seconds. The label
  // is therefore still there for the last pass to hide.
  now = start + 3;
  Idle();
  EXPECT_TRUE(form().Label1->Visible()) << "a pass at 3 seconds does not hide it";
  now = start + 2;
  Idle();
  EXPECT_FALSE(form().Label1->Visible());
}

TEST_F(Countdown, FeedbackHiddenAcrossMidnight) {
  StartAt(86399);
  Choose(1);
  Press();
  // From 86399 to 1 is two seconds once midnight adds a day.
  now = 1;
  Idle();
  EXPECT_FALSE(form().Label1->Visible());
}

TEST_F(Countdown, NothingIsHiddenBeforeAnAnswerWasScored) {
  now = 2;  // two seconds past midnight, AnswerTime still 0
  Idle();
  // Label1 holds the password prompt at this point. Two seconds from an AnswerTime of 0 would
  // match the hiding rule, so the rule must not apply until an answer was scored.
  EXPECT_TRUE(form().Label1->Visible());
  EXPECT_EQ(form().Label1->Caption(), "Введите пароль");
}

TEST_F(Countdown, ExitPromptStaysAfterTheLastAnswer) {
  AskCount = 1;
  StartAt(36000);
  Choose(1);
  Press();
  // The trailing blank tells this exit prompt from the login prompt. It takes the place of the
  // feedback in the same label, so the pass at two seconds must leave it alone.
  ASSERT_EQ(form().Label1->Caption(), "Введите пароль ");
  for (int after : {1, 2, 3}) {
    now = start + after;
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(form().Label1->Visible()) << after;
  }
}

struct SetBack {
  const char* name;
  std::int32_t back;
  const char* reads;
  friend void PrintTo(const SetBack& b, std::ostream* os) { *os << b.name; }
};

class ClockSetBack : public Countdown, public ::testing::WithParamInterface<SetBack> {};

TEST_P(ClockSetBack, AddsToTheTimeLeft) {
  const SetBack& c = GetParam();
  StartAt(36000);
  // The clock now stands before the start, so Elapsed is negative and the time left exceeds the
  // limit: 1200 + 1 seconds read 20:01.
  now = start - c.back;
  EXPECT_FALSE(Idle());
  EXPECT_EQ(Elapsed, -c.back);
  EXPECT_EQ(form().Label2->Caption(), c.reads);
  EXPECT_EQ(form().Button1->Tag, rsTesting);
  // The clock still has to reach the limit, which now comes that much later.
  now = start + 1199;
  Idle();
  EXPECT_EQ(form().Button1->Tag, rsTesting);
  now = start + 1200;
  Idle();
  EXPECT_EQ(form().Button1->Tag, rsResults);
}

INSTANTIATE_TEST_SUITE_P(Countdown, ClockSetBack,
                         ::testing::Values(SetBack{"BackByOneSecond", 1, "До конца теста 20:01"},
                                           SetBack{"BackByTwoMinutes", 120, "До конца теста 22 00"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Countdown, ClockSetBackKeepsTheFeedbackForTwoSecondsOfTheClock) {
  StartAt(36000);
  Choose(1);
  Press();
  // The answer keeps its own time of day, so the label goes when the clock reads two seconds after
  // it, however long that really takes.
  now = start - 1;
  Idle();
  EXPECT_TRUE(form().Label1->Visible());
  now = start + 2;
  Idle();
  EXPECT_FALSE(form().Label1->Visible());
}
}  // namespace
}  // namespace test_::testing
