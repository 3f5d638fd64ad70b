#pragma once
// The question bank and the test's values: one test in memory for the whole run.
// Texts hold the test file's bytes (Windows-1251), each line followed by a CR.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/range_array.h"
#include "platform/runtime/short_string.h"

namespace test_ {

inline constexpr int MaxQuestions = 50;
inline constexpr int MaxAnswers = 8;
inline constexpr int MaxThresholds = 4;

// Capacities of the texts of a question, in characters (bytes).
inline constexpr std::size_t QuestionTextCapacity = 250;
inline constexpr std::size_t AnswerTextCapacity = 200;
inline constexpr std::size_t ImageFileCapacity = 20;  // "image\" and the picture's name

struct TQuestion {
  platform::ShortString<QuestionTextCapacity> Text;
  platform::RangeArray<platform::ShortString<AnswerTextCapacity>, 1, MaxAnswers> Answers;
  platform::RangeArray<std::uint8_t, 1, MaxAnswers> Scores;
  std::uint8_t AnswerCount = 0;
  platform::ShortString<ImageFileCapacity> ImageFile;
};

extern platform::RangeArray<TQuestion, 1, MaxQuestions> Questions;
extern platform::RangeArray<std::int32_t, 1, MaxQuestions> Order;
extern std::uint8_t AskCount;
extern std::uint8_t LoadedCount;
extern std::string IntroText;
extern std::int32_t TimeLimit;
extern platform::RangeArray<std::int32_t, 1, MaxThresholds> Thresholds;
extern platform::RangeArray<std::string, 1, MaxThresholds> ThresholdTexts;

// The test file, looked up in the current folder.
inline constexpr const char* TestFileName = "Test.tst";
// SHA-256 of the bytes the bank was loaded from, so a record names exactly the
// test that was run; nothing when no file was read.
extern std::optional<std::string> TestSha256;

// Puts every value of the bank back to its start value.
void ResetBank();

}  // namespace test_
