#pragma once
#include <cstdint>
#include <optional>

#include "platform/textfile.h"

namespace test_ {

// The count message, shown when the file holds fewer questions than it asks.
inline constexpr const char* CountMismatchMessage = "КОЛИЧЕСТВА вопросов не совпадают !!!";

// Reads the whole test into the bank, matches AskCount to the questions loaded
// and draws Order. A broken file raises platform::EInOutError (the bank then
// holds no question to ask: LoadedCount and AskCount are 0).
void LoadTest(platform::TextFile& F);

// The seed for the next draw; without one the clock's milliseconds seed it.
void SetDrawSeedForTests(std::optional<std::uint32_t> seed);

// Draws Order[1..AskCount] from LoadedCount questions.
void DrawOrder();

}  // namespace test_
