#pragma once
// The record of this run, made from the run values: what the Start press
// begins and every later press brings up to date.
#include <cstdint>
#include <ctime>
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

// The run values of an interrupted attempt, to go on from the question that
// was on screen: the draw, the student, the score, the time used and granted.
// The record must have been judged usable for this test.
void RunFromRecord(const records::Record& record);

// The answer chosen at each scored position of a record.
std::vector<std::int32_t> ChosenInRecord(const records::Record& record);

}  // namespace test_
