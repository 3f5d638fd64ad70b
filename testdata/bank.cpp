/*
 * Holds the one loaded test as globals and empties them together.
 */
#include "testdata/bank.h"

#include "testdata/answer_order.h"
#include "testdata/options.h"

namespace test_ {

platform::RangeArray<TQuestion, 1, kMaxQuestions> Questions;
platform::RangeArray<std::int32_t, 1, kMaxQuestions> Order;
std::uint8_t AskCount = 0;
std::uint8_t LoadedCount = 0;
std::string IntroText;
std::int32_t TimeLimit = 0;
platform::RangeArray<std::int32_t, 1, kMaxThresholds> Thresholds;
platform::RangeArray<std::string, 1, kMaxThresholds> ThresholdTexts;
std::optional<std::string> TestSha256;

void ResetBank() {
  Questions.Fill(TQuestion{});
  Order.Fill(0);
  AskCount = 0;
  LoadedCount = 0;
  IntroText.clear();
  TimeLimit = 0;
  Thresholds.Fill(0);
  ThresholdTexts.Fill(std::string());
  TestSha256.reset();
  // The answer order and the options belong to the loaded test although they are defined
  // elsewhere; left behind, they would shuffle or title the questions of the next one.
  ResetAnswerOrder();
  LoadedOptions.reset();
}

}  // namespace test_
