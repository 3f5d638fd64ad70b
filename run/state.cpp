/*
 * Gives the run's values storage and their start values, which stand here twice: in each
 * definition and in ResetRunState, so a changed start value has to be changed in both places.
 */
#include "run/state.h"

#include "testdata/bank.h"
#include "testdata/sealed_load.h"

namespace test_ {

std::int32_t Pos = 0;
std::int32_t Total = 0;
std::int32_t Selected = 0;
bool Answered = false;
bool Finished = false;
bool FirstTimeout = true;
bool MayClose = false;
std::int32_t StartTime = 0;
std::int32_t AnswerTime = 0;
std::int32_t RemainMin = 0;
std::int32_t RemainSec = 0;
std::string Surname;
std::string Group;
std::string PasswordEntry;
std::int32_t Elapsed = 0;
std::int32_t SinceAnswer = 0;
bool AnswerScored = false;
std::int32_t UsedBefore = 0;
std::int32_t ExtraMinutes = 0;

void ResetRunState() {
  Pos = 0;
  Total = 0;
  Selected = 0;
  Answered = false;
  Finished = false;
  FirstTimeout = true;
  MayClose = false;
  StartTime = 0;
  AnswerTime = 0;
  RemainMin = 0;
  RemainSec = 0;
  Surname.clear();
  Group.clear();
  PasswordEntry.clear();
  Elapsed = 0;
  SinceAnswer = 0;
  AnswerScored = false;
  UsedBefore = 0;
  ExtraMinutes = 0;
}

// Bank and sealed test go back first, then the run values, so one test case's load or answers
// don't reach the next.
void ResetForTests() {
  ResetBank();
  ForgetSealedTest();
  ResetRunState();
}

}  // namespace test_
