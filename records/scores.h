#pragma once
// What an answer's score makes of it, for the record and every report of it.
#include "records/record.h"

namespace records {

// An answer scores a digit, 0 to 9; any answer that scores is a right one,
// whatever the test makes it worth.
inline constexpr int kMaxAnswerScore = 9;
constexpr bool ScoredRight(int score) { return score > 0; }

// The scored answers a record lists (positions 1 to answered), the right ones
// among them and the sum of their scores.
struct ListedScores {
  long answers = 0;
  long rightAnswers = 0;
  long points = 0;
  // Every answer the record counts is listed.
  bool Whole(const Record& record) const {
    return record.answered >= 0 && answers == record.answered;
  }
};
ListedScores ListedScoresOf(const Record& record);

}  // namespace records
