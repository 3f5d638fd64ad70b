#include "platform/runtime/random.h"

#include <random>

namespace platform {
namespace {

std::mt19937& Generator() {
  static std::mt19937 generator;
  return generator;
}

}  // namespace

void Randomize(std::uint32_t seed) { Generator().seed(seed); }

std::int32_t Random(std::int32_t n) {
  if (n <= 0) return 0;
  // Rejection keeps the draw unbiased: values past the last whole multiple of n are drawn again.
  const std::uint32_t range = static_cast<std::uint32_t>(n);
  const std::uint32_t limit = std::mt19937::max() - (std::mt19937::max() % range + 1) % range;
  std::uint32_t value;
  do value = Generator()();
  while (value > limit);
  return static_cast<std::int32_t>(value % range);
}

}  // namespace platform
