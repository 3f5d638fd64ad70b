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

inline constexpr int kMaxQuestions = 50;
inline constexpr int kMaxAnswers = 8;
inline constexpr int kMaxThresholds = 4;

// Capacities of the texts of a question, in characters (bytes).
inline constexpr std::size_t kQuestionTextCapacity = 250;
inline constexpr std::size_t kAnswerTextCapacity = 200;
inline constexpr std::size_t kImageFileCapacity = 20;  // "image\" and the picture's name

struct TQuestion {
  platform::ShortString<kQuestionTextCapacity> Text;
  platform::RangeArray<platform::ShortString<kAnswerTextCapacity>, 1, kMaxAnswers> Answers;
  platform::RangeArray<std::uint8_t, 1, kMaxAnswers> Scores;
  std::uint8_t AnswerCount = 0;
  platform::ShortString<kImageFileCapacity> ImageFile;
};

extern platform::RangeArray<TQuestion, 1, kMaxQuestions> Questions;
extern platform::RangeArray<std::int32_t, 1, kMaxQuestions> Order;
extern std::uint8_t AskCount;
extern std::uint8_t LoadedCount;
extern std::string IntroText;
extern std::int32_t TimeLimit;
extern platform::RangeArray<std::int32_t, 1, kMaxThresholds> Thresholds;
extern platform::RangeArray<std::string, 1, kMaxThresholds> ThresholdTexts;

// The test file, looked up in the current folder.
inline constexpr const char* kTestFileName = "Test.tst";
// SHA-256 of the bytes the bank was loaded from, so a record names exactly the
// test that was run; nothing when no file was read.
extern std::optional<std::string> TestSha256;

// Puts every value of the bank back to its start value.
void ResetBank();

}  // namespace test_
