#include "run/answer_score.h"

#include "testdata/bank.h"

namespace test_ {

std::uint8_t AnswerScore(std::int32_t number, std::int32_t answer) {
  // A number outside the bank fails as any look-up of the bank does.
  const TQuestion& question = Questions[number];
  return answer < 1 || answer > question.AnswerCount ? 0 : question.Scores[answer];
}

}  // namespace test_
