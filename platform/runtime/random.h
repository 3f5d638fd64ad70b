#pragma once
// Pseudo-random integers: one generator for the program, seeded explicitly.
#include <cstdint>

namespace platform {

void Randomize(std::uint32_t seed);
// Uniform in 0 .. n-1 without bias; 0 when n is 0 or less.
std::int32_t Random(std::int32_t n);

}  // namespace platform
