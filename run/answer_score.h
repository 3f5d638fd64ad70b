#pragma once
// How a press scores the answer chosen to a question of the bank: the one
// rule for the running test and for an attempt taken up again from its record.
#include <cstdint>

namespace test_ {

// The score of answer (1 to the question's answer count) to question number
// of the bank; none for no answer or one the question does not have. A
// number outside the bank throws, as the bank's own look-up does.
std::uint8_t AnswerScore(std::int32_t number, std::int32_t answer);

}  // namespace test_
