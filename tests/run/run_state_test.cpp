/*
 * Checks that ResetForTests returns the global state of a run and of the question bank to its
 * start values, and that the table behind this check keeps up with the header declaring that
 * state. One test walks the table around a reset; another reads the header's text and looks up
 * each declared name in the table. The last test covers the bank's index bounds. The state is
 * global, so a change made by one test lasts until something resets it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

#include "run/state.h"
#include "testdata/bank.h"

namespace {

using namespace test_;

// Every value of the run and of the bank, with a change away from its start
// value and a check that it is back there.
struct RunValue {
  const char* name;
  // Must leave the start value for a different one, or atStart would hold even without a reset.
  // FirstTimeout starts true, so its row sets false.
  std::function<void()> change;
  std::function<bool()> atStart;
};

// For an array, one element speaks for the whole: Order[1], Questions[2].Text and Thresholds[4]
// are changed and checked, the other elements are not.
const RunValue kRunValues[] = {
    {"Pos", [] { Pos = 5; }, [] { return Pos == 0; }},
    {"Total", [] { Total = 3; }, [] { return Total == 0; }},
    {"Selected", [] { Selected = 2; }, [] { return Selected == 0; }},
    {"Answered", [] { Answered = true; }, [] { return !Answered; }},
    {"Finished", [] { Finished = true; }, [] { return !Finished; }},
    {"FirstTimeout", [] { FirstTimeout = false; }, [] { return FirstTimeout; }},
    {"MayClose", [] { MayClose = true; }, [] { return !MayClose; }},
    {"StartTime", [] { StartTime = 9; }, [] { return StartTime == 0; }},
    {"AnswerTime", [] { AnswerTime = 9; }, [] { return AnswerTime == 0; }},
    {"RemainMin", [] { RemainMin = 9; }, [] { return RemainMin == 0; }},
    {"RemainSec", [] { RemainSec = 9; }, [] { return RemainSec == 0; }},
    {"Surname", [] { Surname = "x"; }, [] { return Surname.empty(); }},
    {"Group", [] { Group = "x"; }, [] { return Group.empty(); }},
    {"PasswordEntry", [] { PasswordEntry = "x"; }, [] { return PasswordEntry.empty(); }},
    {"Elapsed", [] { Elapsed = 9; }, [] { return Elapsed == 0; }},
    {"SinceAnswer", [] { SinceAnswer = 9; }, [] { return SinceAnswer == 0; }},
    {"AnswerScored", [] { AnswerScored = true; }, [] { return !AnswerScored; }},
    {"UsedBefore", [] { UsedBefore = 300; }, [] { return UsedBefore == 0; }},
    {"ExtraMinutes", [] { ExtraMinutes = 5; }, [] { return ExtraMinutes == 0; }},
    {"Chosen", [] { Chosen = {2, 0}; }, [] { return Chosen.empty(); }},
    {"AskCount", [] { AskCount = 4; }, [] { return AskCount == 0; }},
    {"LoadedCount", [] { LoadedCount = 4; }, [] { return LoadedCount == 0; }},
    {"Order", [] { Order[1] = 3; }, [] { return Order[1] == 0; }},
    {"IntroText", [] { IntroText = "i"; }, [] { return IntroText.empty(); }},
    {"Questions", [] { Questions[2].Text = "q"; }, [] { return Questions[2].Text.Empty(); }},
    {"Thresholds", [] { Thresholds[4] = 1; }, [] { return Thresholds[4] == 0; }},
    {"TimeLimit", [] { TimeLimit = 7; }, [] { return TimeLimit == 0; }},
};

TEST(RunState, ResetPutsEveryValueBackToItsStartValue) {
  // All values are changed before the one reset, so a value the reset passes over is still changed
  // when it is checked.
  for (const RunValue& value : kRunValues) value.change();
  ResetForTests();
  for (const RunValue& value : kRunValues) EXPECT_TRUE(value.atStart()) << value.name;
}

// A value added to the run without a row above would go untested, and so,
// perhaps, unreset.
TEST(RunState, EveryValueOfTheRunHasARowAbove) {
  // The path comes from a macro that the build has to define.
  std::ifstream header(KVAREL_RUN_STATE_HEADER);
  ASSERT_TRUE(header.is_open());
  int found = 0;
  // Declarations read "extern TYPE NAME;", one to a line.
  for (std::string line; std::getline(header, line);) {
    // An empty line fails the prefix test first, so back() is not called on an empty string.
    if (line.rfind("extern ", 0) != 0 || line.back() != ';') continue;
    // For "extern int Pos;" the length is 15 and the last space is at 10, so 15 - 10 - 2 = 3
    // characters from 11 give "Pos".
    const std::string name = line.substr(line.rfind(' ') + 1, line.size() - line.rfind(' ') - 2);
    const bool listed = std::any_of(std::begin(kRunValues), std::end(kRunValues),
                                    [&](const RunValue& value) { return name == value.name; });
    EXPECT_TRUE(listed) << name << " has no row";
    ++found;
  }
  // Without this, a header whose declarations changed their form would match nothing and the test
  // would pass empty.
  EXPECT_GT(found, 10);
}

TEST(Bank, OutOfRangeIndexRaisesInsteadOfTouchingMemory) {
  EXPECT_THROW(Questions[0], platform::ERangeError);
  EXPECT_THROW(Order[51], platform::ERangeError);
  EXPECT_THROW(Questions[1].Answers[9], platform::ERangeError);
}

}  // namespace
