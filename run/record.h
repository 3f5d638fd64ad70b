#pragma once
// The record of this run, made from the run values: what the Start press
// begins and every later press brings up to date.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "records/record.h"

namespace test_ {

// The test file loaded, as a record names it: its whole path.
std::string TestPath();

// The station, the account, the test and the student, at the Start press.
records::Record NewRecord(std::time_t now);

// The counts, the time left, the questions asked and, once the test is over,
// its end and grade. chosen is the answer scored at each position, in the
// order asked; firstWrite is the Start press's own.
void UpdateRecord(records::Record& record, const std::vector<std::int32_t>& chosen, bool firstWrite,
                  std::time_t now);

// The grade of a total and its text, as the results screen chooses them.
void GradeRecord(records::Record& record, std::int32_t total);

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
// granted; the score is worked out from the bank. The record must have been
// judged usable for this test and fit its bank.
void RunFromRecord(const records::Record& record);

// The answer chosen at each scored position of a record.
std::vector<std::int32_t> ChosenInRecord(const records::Record& record);

}  // namespace test_
