// The draw by sections: each section's questions at its own positions, in the
// options' order, drawn uniformly within; without sections the draw is the
// one the test has always had.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/dialogs.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/random.h"
#include "run/state.h"
#include "tests/support/test_files.h"
#include "testdata/answer_order.h"
#include "testdata/bank.h"
#include "testdata/draw.h"
#include "testdata/loader.h"
#include "testdata/options.h"

namespace {

using namespace test_;

// A test of n questions, ask of them asked by the file.
std::string Bank(int n, int ask) {
  std::string bytes = testfiles::Header(std::to_string(ask));
  for (int q = 1; q <= n; ++q)
    bytes += testfiles::Lines({"Question " + std::to_string(q), ".", "a", ",1", "b", ",0", "c", ".0"});
  return bytes;
}

TestOptions Options(const std::string& text) {
  const OptionsReading r = ReadTestOptions(text);
  for (const OptionsMistake& m : r.mistakes) ADD_FAILURE() << OptionsMistakeText(m);
  return r.options;
}

class SectionsDraw : public testing::Test {
 protected:
  void SetUp() override {
    ResetForTests();
    platform::DialogService recorder;
    recorder.message = [this](const std::string& t) { messages_.push_back(t); };
    previous_ = platform::SetDialogService(recorder);
  }
  void TearDown() override {
    platform::SetDialogService(previous_);
    SetDrawSeed(std::nullopt);
  }
  std::vector<int> Load(const std::string& bytes, const TestOptions* options, std::uint32_t seed) {
    ResetBank();
    SetDrawSeed(seed);
    platform::TextFile f(bytes);
    LoadTest(f, nullptr, options);
    std::vector<int> order;
    for (int k = 1; k <= kMaxQuestions; ++k) order.push_back(Order[k]);
    return order;
  }
  std::vector<std::string> messages_;
  platform::DialogService previous_;
};

struct SectionCase {
  const char* name;
  const char* options;
  int loaded;
  std::vector<std::set<int>> sections;  // each section's questions
  std::vector<int> drawn;               // how many each gives
  bool countMessage;
};

class SectionCounts : public SectionsDraw, public testing::WithParamInterface<SectionCase> {};

TEST_P(SectionCounts, KeepTheSectionsOrderAndCounts) {
  const SectionCase& c = GetParam();
  const TestOptions options = Options(c.options);
  int total = 0;
  for (const int n : c.drawn) total += n;
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    messages_.clear();
    const std::vector<int> order = Load(Bank(c.loaded, 7), &options, seed);
    ASSERT_EQ(AskCount, total);
    ASSERT_EQ(messages_.size(), c.countMessage ? 1u : 0u);
    int k = 0;
    std::set<int> seen;
    for (std::size_t s = 0; s < c.sections.size(); ++s)
      for (int i = 0; i < c.drawn[s]; ++i, ++k) {
        ASSERT_TRUE(c.sections[s].count(order[k])) << "position " << k + 1 << " seed " << seed;
        ASSERT_TRUE(seen.insert(order[k]).second);
      }
    for (; k < kMaxQuestions; ++k) ASSERT_EQ(order[k], 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SectionCounts,
    testing::Values(
        SectionCase{"two_sections_in_the_files_order", "раздел А\nвопросы 6-10\nзадать 2\nраздел Б\nвопросы 1-5\nзадать 3\n",
                    10, {{6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}}, {2, 3}, false},
        SectionCase{"questions_in_no_section_are_never_asked", "раздел А\nвопросы 2, 4\nзадать 1\n", 6, {{2, 4}}, {1},
                    false},
        SectionCase{"a_section_asking_more_gives_all_it_has_after_one_message",
                    "раздел А\nвопросы 1-2\nзадать 5\nраздел Б\nвопросы 3-4\nзадать 9\nраздел В\nвопросы 5-9\nзадать 2\n",
                    9, {{1, 2}, {3, 4}, {5, 6, 7, 8, 9}}, {2, 2, 2}, true},
        SectionCase{"a_section_asking_none", "раздел А\nвопросы 1-3\nзадать 0\nраздел Б\nвопросы 4\nзадать 1\n", 4,
                    {{1, 2, 3}, {4}}, {0, 1}, false},
        SectionCase{"all_fifty_in_one_section", "раздел А\nвопросы 1-50\nзадать 50\n", 50,
                    {std::set<int>{[] {
                      std::set<int> all;
                      for (int q = 1; q <= 50; ++q) all.insert(q);
                      return all;
                    }()}},
                    {50}, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(SectionsDraw, TheFilesOwnCountIsNotCheckedWithSections) {
  const TestOptions options = Options("раздел А\nвопросы 1-3\nзадать 2\n");
  Load(Bank(3, 40), &options, 5);
  EXPECT_EQ(AskCount, 2);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(SectionsDraw, AQuestionTheTestLacksFailsTheLoadLikeABrokenFile) {
  const TestOptions options = Options("раздел А\nвопросы 1-3\nзадать 2\nраздел Б\nвопросы 4-6\nзадать 1\n");
  try {
    Load(Bank(4, 3), &options, 5);
    FAIL() << "the load did not fail";
  } catch (const platform::EInOutError& e) {
    EXPECT_STREQ(e.what(), "Test.opt, строка 5: вопроса 5 в тесте нет: вопросов в нём всего 4");
  }
  EXPECT_EQ(AskCount, 0);
  EXPECT_EQ(LoadedCount, 0);
  EXPECT_TRUE(messages_.empty());
}

// The classic draw, written out: position 1 drawn from the whole bank, each
// further one drawn again until it is new.
std::vector<int> ClassicDraw(std::uint32_t seed, int loaded, int ask) {
  std::vector<int> order(kMaxQuestions, 0);
  platform::Randomize(seed);
  order[0] = platform::Random(loaded) + 1;
  for (int k = 1; k < ask; ++k) {
    int c;
    do c = platform::Random(loaded) + 1;
    while (std::find(order.begin(), order.begin() + k, c) != order.begin() + k);
    order[static_cast<std::size_t>(k)] = c;
  }
  return order;
}

TEST_F(SectionsDraw, WithoutSectionsTheSameSeedDrawsWhatItAlwaysDrew) {
  const TestOptions none;
  const TestOptions shuffleOnly = Options("ответы: перемешать\n");
  for (std::uint32_t seed = 1; seed <= 100; ++seed) {
    const std::vector<int> classic = ClassicDraw(seed, 20, 7);
    EXPECT_EQ(Load(Bank(20, 7), nullptr, seed), classic);
    EXPECT_FALSE(AnswersShuffled());
    EXPECT_EQ(Load(Bank(20, 7), &none, seed), classic);
    EXPECT_FALSE(AnswersShuffled());
    // The answers are drawn after the questions, so the questions stay the same.
    EXPECT_EQ(Load(Bank(20, 7), &shuffleOnly, seed), classic);
    EXPECT_TRUE(AnswersShuffled());
  }
}

// With expected counts in the thousands the statistic follows the chi-square
// law closely. Each bound is the point a fair draw passes with a chance below
// one in two million, so the two together fail by chance less than once in a
// million runs: 65.53 for 19 degrees of freedom, 25.26 for one.
TEST_F(SectionsDraw, EachOrderedPairOfASectionIsEquallyLikely) {
  const TestOptions options = Options("раздел А\nвопросы 1-2\nзадать 1\nраздел Б\nвопросы 3-7\nзадать 2\n");
  std::map<std::pair<int, int>, int> pairs;
  std::map<int, int> firsts;
  constexpr int kRuns = 40000;
  const std::string bank = Bank(7, 3);
  for (std::uint32_t seed = 0; seed < kRuns; ++seed) {
    const std::vector<int> order = Load(bank, &options, seed);
    ++firsts[order[0]];
    ++pairs[{order[1], order[2]}];
  }
  ASSERT_EQ(pairs.size(), 20u);
  const double expected = kRuns / 20.0;
  double chi2 = 0;
  for (const auto& [pair, count] : pairs) chi2 += (count - expected) * (count - expected) / expected;
  EXPECT_LT(chi2, 65.53);
  const double half = kRuns / 2.0;
  const double chi1 = ((firsts[1] - half) * (firsts[1] - half) + (firsts[2] - half) * (firsts[2] - half)) / half;
  EXPECT_LT(chi1, 25.26);
}

}  // namespace
