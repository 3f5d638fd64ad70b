/*
 * Compares the figures of one record with each other and collects a sentence in Russian for each
 * contradiction found. The checks run from the counts through the scores, grade and time to how
 * the attempt ended. None of them stops the others, so one wrong figure can bring several
 * sentences, and an empty list means that no check objected. Optional figures that the record
 * lacks are not held against it, except the grade of a finished attempt.
 */
#include "records/doubts.h"

#include <algorithm>

#include "records/time_left.h"

namespace records {

std::vector<std::string> Contradictions(const Record& a) {
  std::vector<std::string> doubts;
  if (a.asked < 0) doubts.push_back("число вопросов меньше нуля");
  if (a.answered < 0) doubts.push_back("число ответов меньше нуля");
  if (a.right < 0) doubts.push_back("число верных ответов меньше нуля");
  if (a.right > a.answered) doubts.push_back("верных ответов больше, чем ответов");
  if (a.answered > a.asked) doubts.push_back("ответов больше, чем вопросов");
  if (a.wrong && *a.wrong != a.answered - a.right)
    doubts.push_back("число неверных ответов не сходится с числом ответов и верных");
  // Right is the sum of the scores, when the record lists every answer scored.
  long scores = 0;
  long scored = 0;
  for (const RecordedQuestion& q : a.questions) {
    // Leaves out the question on screen, which has no scored answer yet: with three answered,
    // positions 1 to 3 count and position 4 does not.
    if (q.position < 1 || q.position > a.answered) continue;
    scores += q.score;
    ++scored;
  }
  // The sum is compared only when as many scored questions are listed as were answered; a shorter
  // list proves nothing.
  if (a.answered >= 0 && scored == a.answered && scores != a.right)
    doubts.push_back("число верных ответов не сходится с баллами ответов");
  if (a.grade && (*a.grade < 2 || *a.grade > 5))
    doubts.push_back("оценка " + std::to_string(*a.grade) + ", а бывают только от 2 до 5");
  // An attempt the operator ended is not graded.
  if (a.finished && !a.grade && a.endedBy != "operator")
    doubts.push_back("у завершённой попытки нет оценки");
  if (!a.finished && a.grade) doubts.push_back("у незавершённой попытки есть оценка");
  // More than the limit is left only when the station's clock went back during
  // the test, which gave the student time too.
  const std::optional<long> left = SecondsLeft(a.timeLeft);
  // A limit of 20 minutes with 5 extra allows 1500 seconds, so 1501 is a doubt. A sum below zero
  // counts as no time.
  if (left && a.timeLimit &&
      *left > std::max(0L, static_cast<long>(*a.timeLimit) + a.extraMinutes) * 60)
    doubts.push_back("осталось больше времени, чем дано на тест");
  long granted = 0;
  for (const ExtraTime& grant : a.extraTime) granted += grant.minutes;
  if (granted != a.extraMinutes || a.extraMinutes < 0)
    doubts.push_back("дополнительное время не сходится с его прибавками");
  if (a.secondsUsed < 0) doubts.push_back("использовано времени меньше нуля");
  if (a.finished) {
    if (a.ended.empty()) doubts.push_back("у завершённой попытки нет времени конца");
    // An end by answers needs every question answered, and a timeout needs no time left. An end by
    // the operator may come at any point, so it is only recognised.
    if (a.endedBy == "answers") {
      if (a.answered != a.asked)
        doubts.push_back("попытка кончилась ответами, но ответов не столько, сколько вопросов");
    } else if (a.endedBy == "timeout") {
      if (left && *left > 0) doubts.push_back("время вышло, но в записи оно ещё осталось");
    } else if (a.endedBy != "operator") {
      doubts.push_back("не сказано, чем кончилась попытка");
    }
  }
  return doubts;
}

}  // namespace records
