#pragma once
// The question bank and the test's values: one test in memory for the whole run.
// Texts hold the test file's bytes (Windows-1251), each line followed by a CR.
#include <cstdint>
#include <string>

#include "platform/runtime/range_array.h"
#include "platform/runtime/short_string.h"

namespace test_ {

inline constexpr int MaxQuestions = 50;
inline constexpr int MaxAnswers = 8;
inline constexpr int MaxThresholds = 4;

struct TQuestion {
  platform::ShortString<250> Text;
  platform::RangeArray<platform::ShortString<200>, 1, MaxAnswers> Answers;
  platform::RangeArray<std::uint8_t, 1, MaxAnswers> Scores;
  std::uint8_t AnswerCount = 0;
  platform::ShortString<20> ImageFile;
};

extern platform::RangeArray<TQuestion, 1, MaxQuestions> Questions;
extern platform::RangeArray<std::int32_t, 1, MaxQuestions> Order;
extern std::uint8_t AskCount;
extern std::uint8_t LoadedCount;
extern std::string IntroText;
extern std::int32_t TimeLimit;
extern platform::RangeArray<std::int32_t, 1, MaxThresholds> Thresholds;
extern platform::RangeArray<std::string, 1, MaxThresholds> ThresholdTexts;

// Puts every value of the bank back to its start value.
void ResetBank();

}  // namespace test_
