/*
 * Builds the text of the results screen and picks the grade step from the total, which the record
 * uses as well.
 */
#include "run/results_text.h"

namespace test_ {

std::string ResultsText(const RunSummary& run) {
  using std::to_string;
  // After the last of 20 questions is scored Pos is 22, which gives 20 answers.
  const std::int32_t answered = run.pos - 2;
  const std::int32_t wrong = answered - run.total;
  // The two forms differ by more than the zero: only the short one has a colon after "осталось".
  const std::string timeLeft =
      run.remainSec > 9
          ? "До конца теста осталось " + to_string(run.remainMin) + " : " + to_string(run.remainSec)
          : "До конца теста осталось : " + to_string(run.remainMin) + " : 0" + to_string(run.remainSec);
  return "Результаты тестирования\r"
         "Студент : " + run.surname + ", группа : " + run.group + "\r" +
         "Всего вопросов : " + to_string(run.askCount) + "\r" +
         "Получено ответов : " + to_string(answered) + "\r" +
         "Из них : " + to_string(run.total) + " правильных и " + to_string(wrong) + " неправильных\r" +
         "\r" + timeLeft;
}

int GradeStep(std::int32_t total, const platform::RangeArray<std::int32_t, 1, kMaxThresholds>& thresholds) {
  // With thresholds 18, 14 and 10 a total of 15 stops at step 2. The fourth threshold cannot
  // change the result, since step 4 ends the loop anyway.
  int step = 1;
  while (total < thresholds[step] && step < kMaxThresholds) ++step;
  return step;
}

}  // namespace test_
