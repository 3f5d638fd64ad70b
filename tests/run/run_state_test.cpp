#include <gtest/gtest.h>

#include "run/state.h"
#include "testdata/bank.h"

namespace {

using namespace test_;

void ExpectStartValues() {
  EXPECT_EQ(Pos, 0);
  EXPECT_EQ(Total, 0);
  EXPECT_EQ(Selected, 0);
  EXPECT_FALSE(Answered);
  EXPECT_FALSE(Finished);
  EXPECT_FALSE(MayClose);
  EXPECT_TRUE(FirstTimeout);
  EXPECT_EQ(StartTime, 0);
  EXPECT_EQ(AnswerTime, 0);
  EXPECT_EQ(RemainMin, 0);
  EXPECT_EQ(RemainSec, 0);
  EXPECT_TRUE(Surname.empty() && Group.empty() && PasswordEntry.empty());
  EXPECT_EQ(AskCount, 0);
  EXPECT_EQ(LoadedCount, 0);
  EXPECT_EQ(Order[1], 0);
  EXPECT_TRUE(IntroText.empty());
  EXPECT_TRUE(Questions[2].Text.Empty());
  EXPECT_EQ(Thresholds[4], 0);
  EXPECT_EQ(TimeLimit, 0);
}

TEST(RunState, ResetPutsEveryValueBackToItsStartValue) {
  Pos = 5;
  Total = 3;
  Selected = 2;
  Answered = Finished = MayClose = true;
  FirstTimeout = false;
  StartTime = AnswerTime = RemainMin = RemainSec = 9;
  Surname = Group = PasswordEntry = "x";
  AskCount = LoadedCount = 4;
  Order[1] = 3;
  IntroText = "i";
  Questions[2].Text = "q";
  Thresholds[4] = 1;
  TimeLimit = 7;
  ResetForTests();
  ExpectStartValues();
}

TEST(Bank, OutOfRangeIndexRaisesInsteadOfTouchingMemory) {
  EXPECT_THROW(Questions[0], platform::ERangeError);
  EXPECT_THROW(Order[51], platform::ERangeError);
  EXPECT_THROW(Questions[1].Answers[9], platform::ERangeError);
}

}  // namespace
