/*
 * Draws distinct question numbers into Order, redrawing a number already used. AskCount must not
 * exceed LoadedCount, or the redraw would never end; LoadTest lowers it first.
 */
#include "testdata/draw.h"

#include "platform/runtime/clock.h"
#include "platform/runtime/random.h"
#include "testdata/bank.h"

namespace test_ {
namespace {

std::optional<std::uint32_t>& FixedSeed() {
  static std::optional<std::uint32_t> seed;
  return seed;
}

// Looks no further than upTo, since later entries may still hold an earlier draw.
bool Drawn(std::int32_t c, int upTo) {
  for (int k = 1; k <= upTo; ++k)
    if (Order[k] == c) return true;
  return false;
}

}  // namespace

void SetDrawSeed(std::optional<std::uint32_t> seed) { FixedSeed() = seed; }

void DrawOrder() {
  platform::Randomize(FixedSeed().value_or(static_cast<std::uint32_t>(platform::MillisecondsOfDay())));
  Order[1] = platform::Random(LoadedCount) + 1;
  for (int k = 2; k <= AskCount; ++k) {
    std::int32_t c;
    do c = platform::Random(LoadedCount) + 1;
    while (Drawn(c, k - 1));
    Order[k] = c;
  }
}

}  // namespace test_
