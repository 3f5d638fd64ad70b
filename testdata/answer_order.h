#pragma once
// The order in which each position's answers are shown, when the options file
// shuffles them. The bank keeps the file's numbering; only the screen and the
// record's "shown" speak of places on screen.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/range_array.h"
#include "testdata/bank.h"

namespace test_ {

// AnswerOrder[k][slot] is the answer, in the file's numbering, shown at that
// slot of position k; all 0 while the answers are not shuffled.
extern platform::RangeArray<platform::RangeArray<std::uint8_t, 1, kMaxAnswers>, 1, kMaxQuestions> AnswerOrder;

void ResetAnswerOrder();

// Whether the draw gave an order of answers to the positions asked.
bool AnswersShuffled();
// The answer at slot (1 to 8) of position k; slot itself when not shuffled
// or outside the positions.
std::int32_t AnswerAt(int position, int slot);
// The slot at which answer (file numbering) stands at position k; 0 for none.
std::int32_t SlotOf(int position, std::int32_t answer);

// Whether an answer's text (Windows-1251, as the bank holds it) is one of the
// pinned texts (PinKey folded).
bool Pinned(std::string_view answer, const std::vector<std::string>& pinned);

// Draws the answers' order of positions 1 to AskCount after the draw of
// Order, with the same generator: the pinned answers keep their slot, the
// others are shuffled among the rest, every order equally likely.
void DrawAnswerOrders(const std::vector<std::string>& pinned);

}  // namespace test_
