#pragma once
// The record of this run and the run values: the attempt as the run has it
// for its keeping, and the run again from an interrupted attempt's record.
#include <cstdint>
#include <optional>
#include <string>

#include "records/keeping/continuation.h"
#include "records/record.h"
#include "records/running_attempt.h"

namespace test_ {

// The test file loaded, as a record names it: its whole path.
std::string TestPath();

// The press just made chose chosen: the answer of the position it scored,
// noted in Chosen; the Start press begins the list.
void NoteChosen(std::int32_t chosen);

// The attempt as the run values have it now, for its keeping to record.
records::RunningAttempt AttemptNow();

// What this program start runs, for the keeping's look at interrupted attempts.
records::Here HereNow();

// Why an interrupted attempt cannot go on against the bank loaded, in a few
// Russian words: a question, an answer or a text that is not the test's.
// Nothing when every question and answer in it is the test's own.
std::optional<std::string> UnfitReason(const records::Record& record);

// The total of the answers scored in a record, as the bank scores them now.
std::int32_t TotalFromBank(const records::Record& record);

// The record of an attempt whose time ran out while its station was down,
// ended and graded as the running program ends a time-out, every answer
// scored against the bank. The record must fit the bank.
void EndTimedOut(records::Record& record, const std::string& now);

// The run values of an interrupted attempt, to go on from the question that
// was on screen: the draw, the student, the answers, the time used and
// granted; the score is worked out from the bank, the answers listed in
// Chosen. The record must have been judged usable for this test and fit its
// bank.
void RunFromRecord(const records::Record& record);

}  // namespace test_
