/*
 * Tallies a record's answers by position, so a question listed beyond the answered count, such as
 * one still on screen, adds nothing.
 */
#include "records/scores.h"

namespace records {

ListedScores ListedScoresOf(const Record& record) {
  ListedScores listed;
  for (const RecordedQuestion& q : record.questions) {
    if (q.position < 1 || q.position > record.answered) continue;
    ++listed.answers;
    listed.points += q.score;
    if (ScoredRight(q.score)) ++listed.rightAnswers;
  }
  return listed;
}

}  // namespace records
