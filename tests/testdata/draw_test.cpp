/*
 * Checks how DrawOrder fills Order with question numbers, and that the random source stays in its
 * range. The drawing tests set LoadedCount and AskCount, give a seed or let the clock supply one,
 * then read Order back from position 1. All of these are shared globals, so ResetForTests comes
 * first, and a test that sets a seed or a clock takes it away again.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/runtime/clock.h"
#include "platform/runtime/random.h"
#include "run/state.h"
#include "testdata/bank.h"
#include "testdata/draw.h"
#include "testdata/loader.h"

namespace {

using namespace test_;

struct DrawCase {
  const char* name;
  int loaded;
  int ask;
};

class DrawTest : public testing::TestWithParam<DrawCase> {
 protected:
  void SetUp() override { ResetForTests(); }
  void TearDown() override { SetDrawSeed(std::nullopt); }
};

TEST_P(DrawTest, DistinctQuestionsInRangeAndZeroBeyond) {
  const DrawCase& c = GetParam();
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    // Cleared for each seed, so a nonzero entry past the drawn part can only come from this draw.
    Order.Fill(0);
    LoadedCount = static_cast<std::uint8_t>(c.loaded);
    AskCount = static_cast<std::uint8_t>(c.ask);
    SetDrawSeed(seed);
    DrawOrder();
    std::set<int> seen;
    for (int k = 1; k <= c.ask; ++k) {
      ASSERT_GE(Order[k], 1);
      ASSERT_LE(Order[k], c.loaded);
      seen.insert(Order[k]);
    }
    ASSERT_EQ(static_cast<int>(seen.size()), c.ask);
    // With 5 asked, positions 6 and up must be 0. With none asked, position 1 is still drawn, so
    // the zeros begin at 2.
    const int firstUndrawn = c.ask == 0 ? 2 : c.ask + 1;
    for (int k = firstUndrawn; k <= kMaxQuestions; ++k) ASSERT_EQ(Order[k], 0) << k;
    if (c.ask == 0) {
      ASSERT_GE(Order[1], 1);  // drawn even when nothing is asked
      ASSERT_LE(Order[1], std::max(c.loaded, 1));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Draws, DrawTest,
                         testing::Values(DrawCase{"twenty_of_twenty_is_a_permutation", 20, 20},
                                         DrawCase{"five_of_twenty", 20, 5},
                                         DrawCase{"none_asked_still_draws_position_one", 20, 0},
                                         DrawCase{"none_loaded_gives_one", 0, 0},
                                         DrawCase{"all_fifty", 50, 50}),
                         [](const auto& info) { return info.param.name; });

TEST(Draw, EveryQuestionIsEquallyLikelyAtEachPosition) {
  ResetForTests();
  std::map<int, int> firstCounts, secondCounts;
  constexpr int kRuns = 20000;
  for (std::uint32_t seed = 0; seed < kRuns; ++seed) {
    LoadedCount = 5;
    AskCount = 2;
    SetDrawSeed(seed);
    DrawOrder();
    ++firstCounts[Order[1]];
    ++secondCounts[Order[2]];
  }
  SetDrawSeed(std::nullopt);
  for (int q = 1; q <= 5; ++q) {
    // Each of the 5 questions is expected 4000 times in 20000 runs, and a count from 3200 to 4800
    // passes.
    EXPECT_NEAR(firstCounts[q], kRuns / 5, kRuns / 25) << q;
    EXPECT_NEAR(secondCounts[q], kRuns / 5, kRuns / 25) << q;
  }
}

TEST(Draw, SeedComesFromTheClocksMilliseconds) {
  ResetForTests();
  std::int64_t now = 1000;
  platform::SetClockForTests([&] { return now; });
  std::set<std::vector<int>> orders;
  for (int i = 0; i < 5; ++i) {
    // Five readings, 1007 to 1035, give five different seeds.
    now += 7;
    LoadedCount = 50;
    AskCount = 50;
    DrawOrder();
    std::vector<int> order;
    for (int k = 1; k <= 50; ++k) order.push_back(Order[k]);
    orders.insert(order);
  }
  // Reading the same millisecond again draws the same order.
  LoadedCount = 50;
  AskCount = 50;
  DrawOrder();
  std::vector<int> again;
  for (int k = 1; k <= 50; ++k) again.push_back(Order[k]);
  // Drops the lambda, which refers to the local now, before that variable goes out of scope.
  platform::SetClockForTests({});
  EXPECT_EQ(orders.size(), 5u);
  EXPECT_TRUE(orders.count(again));
}

TEST(Random, StaysInRangeAndZeroForEmptyRange) {
  platform::Randomize(7);
  EXPECT_EQ(platform::Random(0), 0);
  EXPECT_EQ(platform::Random(-3), 0);
  for (int i = 0; i < 1000; ++i) {
    const int v = platform::Random(3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
  }
}

}  // namespace
