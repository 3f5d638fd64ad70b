// The shuffle of answers: pinned answers keep their place, every order of
// the others is equally likely, and the screen's slots map back to the file.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/runtime/codepage.h"
#include "platform/runtime/dialogs.h"
#include "run/state.h"
#include "tests/support/test_files.h"
#include "testdata/answer_order.h"
#include "testdata/bank.h"
#include "testdata/draw.h"
#include "testdata/loader.h"
#include "testdata/options.h"

namespace {

using namespace test_;

class AnswerShuffle : public testing::Test {
 protected:
  void SetUp() override { ResetForTests(); }
  void TearDown() override { SetDrawSeed(std::nullopt); }
  void Load(const std::string& bytes, const std::string& options, std::uint32_t seed) {
    ResetBank();
    const OptionsReading r = ReadTestOptions(options);
    ASSERT_TRUE(r.mistakes.empty());
    SetDrawSeed(seed);
    platform::TextFile f(bytes);
    LoadTest(f, nullptr, &r.options);
  }
  std::vector<int> Shown(int position) {
    std::vector<int> shown;
    for (int slot = 1; slot <= Questions[Order[position]].AnswerCount; ++slot) shown.push_back(AnswerAt(position, slot));
    return shown;
  }
};

// One question whose answers are given in Windows-1251, as the file holds them.
std::string OneQuestion(const std::vector<std::string>& answers) {
  std::string bytes = testfiles::Header("1") + testfiles::Lines({"Question", "."});
  for (std::size_t i = 0; i < answers.size(); ++i)
    bytes += testfiles::Lines({platform::Utf8ToAnsi(answers[i]), (i + 1 < answers.size() ? "," : ".") + std::to_string(i == 0)});
  return bytes;
}

struct PinCase {
  const char* name;
  std::vector<std::string> answers;
  const char* options;
  std::vector<int> pinnedSlots;
};

class Pins : public AnswerShuffle, public testing::WithParamInterface<PinCase> {};

TEST_P(Pins, StayWhereTheyAreAndTheRestIsAPermutation) {
  const PinCase& c = GetParam();
  std::map<std::vector<int>, int> orders;
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    Load(OneQuestion(c.answers), c.options, seed);
    const std::vector<int> shown = Shown(1);
    ASSERT_EQ(shown.size(), c.answers.size());
    std::vector<int> sorted = shown;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(sorted[i], static_cast<int>(i + 1));
    for (const int slot : c.pinnedSlots) ASSERT_EQ(shown[static_cast<std::size_t>(slot - 1)], slot);
    for (int slot = 1; slot <= static_cast<int>(shown.size()); ++slot)
      ASSERT_EQ(SlotOf(1, AnswerAt(1, slot)), slot);
    ++orders[shown];
  }
  // The free answers do move: more than one order comes up unless one is free.
  const std::size_t free = c.answers.size() - c.pinnedSlots.size();
  EXPECT_EQ(orders.size() > 1, free > 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Pins,
    testing::Values(
        PinCase{"usual_pins_by_text", {"Два", "Три", "Все перечисленные", "Пять", "ни один из ответов."},
                "ответы: перемешать\n", {3, 5}},
        PinCase{"pin_of_the_file", {"Да", "Нет", "Не знаю"}, "ответы: перемешать\nзакрепить: не знаю\n", {3}},
        PinCase{"pinned_text_over_two_lines_is_one_text", {"Да", "Все\rперечисленные"}, "ответы: перемешать\n", {2}},
        PinCase{"nothing_pinned", {"1", "2", "3", "4", "5", "6", "7", "8"}, "ответы: перемешать\n", {}},
        PinCase{"one_answer", {"Только"}, "ответы: перемешать\n", {}},
        PinCase{"all_pinned", {"Все перечисленные", "Ни один из ответов"}, "ответы: перемешать\n", {1, 2}}),
    [](const auto& info) { return info.param.name; });

// Three free answers among four: each of the 6 orders of the free ones is
// equally likely. 35.89 is the chi-square point for 5 degrees of freedom that
// a fair shuffle passes with a chance below one in a million.
TEST_F(AnswerShuffle, EveryOrderIsEquallyLikely) {
  const std::string test = OneQuestion({"Один", "Два", "Все перечисленные", "Три"});
  std::map<std::vector<int>, int> orders;
  constexpr int kRuns = 30000;
  for (std::uint32_t seed = 0; seed < kRuns; ++seed) {
    Load(test, "ответы: перемешать\n", seed);
    ++orders[Shown(1)];
  }
  ASSERT_EQ(orders.size(), 6u);
  const double expected = kRuns / 6.0;
  double chi2 = 0;
  for (const auto& [order, count] : orders) {
    EXPECT_EQ(order[2], 3);
    chi2 += (count - expected) * (count - expected) / expected;
  }
  EXPECT_LT(chi2, 35.89);
}

TEST_F(AnswerShuffle, EveryPositionAskedGetsItsOwnOrder) {
  std::string bytes = testfiles::Header("5");
  for (int q = 1; q <= 5; ++q)
    bytes += testfiles::Lines({"Q" + std::to_string(q), ".", "a", ",1", "b", ",0", "c", ",0", "d", ".0"});
  Load(bytes, "раздел А\nвопросы 1-5\nзадать 4\nответы перемешать\n", 77);
  ASSERT_EQ(AskCount, 4);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(Shown(k).size(), 4u);
  for (int slot = 1; slot <= kMaxAnswers; ++slot) EXPECT_EQ(AnswerOrder[5][slot], 0);
}

TEST_F(AnswerShuffle, WithoutTheShuffleSlotsAreTheFilesNumbers) {
  Load(OneQuestion({"a", "b", "c"}), "ответы: по порядку\n", 3);
  EXPECT_FALSE(AnswersShuffled());
  EXPECT_EQ(Shown(1), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(SlotOf(1, 2), 2);
  EXPECT_EQ(SlotOf(1, 0), 0);
}

}  // namespace
