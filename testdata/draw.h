#pragma once
// The random draw of the questions to ask.
#include <cstdint>
#include <optional>

namespace test_ {

// A fixed seed for the next draws (kvarel-check --seed, repeatable runs);
// without one the clock's milliseconds seed each draw.
void SetDrawSeed(std::optional<std::uint32_t> seed);

// Draws Order[1..AskCount] from LoadedCount questions.
void DrawOrder();

}  // namespace test_
