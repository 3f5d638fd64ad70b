#pragma once
// Where the one test run of a program start stands.
#include <cstdint>
#include <string>
#include <vector>

namespace test_ {

// Kept in Button1's tag.
enum TRunState { rsWelcome = 0, rsTesting = 1, rsResults = 2 };

extern std::int32_t Pos;
extern std::int32_t Total;
extern std::int32_t Selected;
extern bool Answered;
extern bool Finished;
extern bool FirstTimeout;
extern bool MayClose;
extern std::int32_t StartTime;
extern std::int32_t AnswerTime;
extern std::int32_t RemainMin;
extern std::int32_t RemainSec;
extern std::string Surname;
extern std::string Group;
extern std::string PasswordEntry;
// Worked out by the countdown's last pass.
extern std::int32_t Elapsed;
extern std::int32_t SinceAnswer;
// Set once a press has scored an answer; the feedback is hidden only after that.
extern bool AnswerScored;
// Test time used before this program start, when it continues an attempt.
extern std::int32_t UsedBefore;
// Minutes the operator added to TimeLimit for this student.
extern std::int32_t ExtraMinutes;
// The answer scored at each position, in the order asked.
extern std::vector<std::int32_t> Chosen;

// Puts every run value back to its start value.
void ResetRunState();
// The bank and the run values together: the state of a fresh program start.
void ResetForTests();

}  // namespace test_
