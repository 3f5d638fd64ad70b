#pragma once
// The attempt as the running test has it at one write, handed to the keeping
// as values: the keeping reads nothing of the run, and adds to it only what
// makes the record one attempt's (its id and file, the station and account,
// the version, the claim, the continuations and grants, the times of writing).
#include <optional>
#include <string>
#include <vector>

#include "records/record.h"

namespace records {

struct RunningAttempt {
  bool begun = false;  // the Start press has been made
  // Who takes which test.
  std::string testPath;
  std::string testSha256;  // empty when the test could not be read
  std::string surname;
  std::string group;
  // The test's own figures, whatever a record continued said.
  int askCount = 0;
  int loadedCount = 0;
  int timeLimit = 0;  // minutes
  // The draw: the question numbers in the order asked and, when the answers
  // are shuffled, each one's answers in the order shown.
  std::vector<int> order;
  std::vector<std::vector<int>> answerOrders;
  // Every question asked so far, the one on screen too, each with the answer
  // chosen and its score: the one list of the attempt's answers.
  std::vector<RecordedQuestion> questions;
  int answered = 0;
  int points = 0;  // the sum of the scores, as the results screen shows it
  int onScreen = 0;
  // The test time used and left, within the time given.
  struct Time {
    int secondsUsed = 0;
    std::string timeLeft;  // m:ss
  };
  Time now;      // as the countdown last worked them out
  Time atStart;  // before the countdown's first pass: the time used before and the whole limit
  int elapsed = 0;  // the countdown's own count, which the heartbeat follows
  // The end, once the test is over.
  bool finished = false;
  std::string endedBy;
  std::optional<int> grade;
  std::optional<std::string> gradeText;
};

}  // namespace records
