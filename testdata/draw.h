#pragma once
// The random draw of the questions to ask.
#include <cstdint>
#include <optional>
#include <vector>

#include "testdata/options.h"

namespace test_ {

// A fixed seed for the next draws (kvarel-check --seed, repeatable runs);
// without one the clock's milliseconds seed each draw.
void SetDrawSeed(std::optional<std::uint32_t> seed);

// Draws Order[1..AskCount] from LoadedCount questions.
void DrawOrder();

// Draws Order section by section in the sections' order, each section's
// questions drawn the way DrawOrder draws the whole test, as many as it asks
// (all it holds when it asks more); AskCount must already be their sum.
void DrawOrderBySections(const std::vector<Section>& sections);

}  // namespace test_
