#include "records/doubts.h"

#include <algorithm>

#include "records/scores.h"
#include "records/time_left.h"

namespace records {

std::vector<std::string> Contradictions(const Record& a) {
  std::vector<std::string> doubts;
  if (a.asked < 0) doubts.push_back("число вопросов меньше нуля");
  if (a.answered < 0) doubts.push_back("число ответов меньше нуля");
  if (a.rightAnswers && *a.rightAnswers < 0) doubts.push_back("число верных ответов меньше нуля");
  if (a.rightAnswers && *a.rightAnswers > a.answered)
    doubts.push_back("верных ответов больше, чем ответов");
  if (a.answered > a.asked) doubts.push_back("ответов больше, чем вопросов");
  if (a.points < 0) doubts.push_back("баллов меньше нуля");
  if (a.points > std::max(0L, long{a.answered} * kMaxAnswerScore))
    doubts.push_back("баллов больше, чем могут дать ответы");
  // Each right answer scores from 1 to 9, the others nothing.
  if (a.rightAnswers && a.points >= 0 &&
      (a.points < *a.rightAnswers || a.points > long{*a.rightAnswers} * kMaxAnswerScore))
    doubts.push_back("баллы не сходятся с числом верных ответов");
  // The results screen shows the points as its right answers.
  if (a.right != a.points) doubts.push_back("показанное число верных не сходится с баллами");
  if (a.wrong && *a.wrong != a.answered - a.right)
    doubts.push_back("число неверных ответов не сходится с числом ответов и верных");
  // When the record lists every answer scored, they give its figures.
  const ListedScores listed = ListedScoresOf(a);
  if (listed.Whole(a) && listed.points != a.points)
    doubts.push_back("баллы не сходятся с баллами ответов");
  if (listed.Whole(a) && a.rightAnswers && listed.rightAnswers != *a.rightAnswers)
    doubts.push_back("число верных ответов не сходится с ответами");
  if (a.grade && (*a.grade < 2 || *a.grade > 5))
    doubts.push_back("оценка " + std::to_string(*a.grade) + ", а бывают только от 2 до 5");
  // An attempt the operator ended is not graded.
  if (a.finished && !a.grade && a.endedBy != "operator")
    doubts.push_back("у завершённой попытки нет оценки");
  if (!a.finished && a.grade) doubts.push_back("у незавершённой попытки есть оценка");
  // More than the limit is left only when the station's clock went back during
  // the test, which gave the student time too.
  const std::optional<long> left = SecondsLeft(a.timeLeft);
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
