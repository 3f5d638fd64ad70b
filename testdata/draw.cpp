/*
 * Draws question numbers into Order by picking at random and picking again on a repeat. Every draw
 * seeds the generator first, so a fixed seed repeats the same order.
 */
#include "testdata/draw.h"

#include "platform/runtime/clock.h"
#include "platform/runtime/random.h"
#include "testdata/bank.h"
#include "testdata/sections.h"

namespace test_ {
namespace {

std::optional<std::uint32_t>& FixedSeed() {
  static std::optional<std::uint32_t> seed;
  return seed;
}

void Seed() {
  platform::Randomize(FixedSeed().value_or(static_cast<std::uint32_t>(platform::MillisecondsOfDay())));
}

bool Drawn(std::int32_t c, int from, int upTo) {
  for (int k = from; k <= upTo; ++k)
    if (Order[k] == c) return true;
  return false;
}

}  // namespace

void SetDrawSeed(std::optional<std::uint32_t> seed) { FixedSeed() = seed; }

void DrawOrder() {
  Seed();
  Order[1] = platform::Random(LoadedCount) + 1;
  for (int k = 2; k <= AskCount; ++k) {
    std::int32_t c;
    // Ends only while an undrawn question is left, so AskCount must not exceed LoadedCount;
    // LoadTest lowers it before calling.
    do c = platform::Random(LoadedCount) + 1;
    while (Drawn(c, 1, k - 1));
    Order[k] = c;
  }
}

void DrawOrderBySections(const std::vector<Section>& sections) {
  Seed();
  int k = 1;
  for (const Section& section : sections) {
    const std::vector<int> questions = section.Questions();
    // Repeats are looked for from the section's first position on, since the options reader lets
    // no question stand in two sections.
    const int first = k;
    for (int drawn = 0; drawn < SectionAsks(section); ++drawn, ++k) {
      std::int32_t c;
      do c = questions[static_cast<std::size_t>(platform::Random(static_cast<std::int32_t>(questions.size())))];
      while (Drawn(c, first, k - 1));
      Order[k] = c;
    }
  }
}

}  // namespace test_
