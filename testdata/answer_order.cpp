/*
 * Keeps, for each position of the test, which answer stands at which slot. DrawAnswerOrders fills
 * the table from Order and AskCount, so it has to run after the questions are drawn; AnswerAt and
 * SlotOf then read it in opposite directions. An entry of 0 means the slot shows its own answer,
 * which lets both work without a shuffle too.
 */
#include "testdata/answer_order.h"

#include <utility>

#include "platform/runtime/codepage.h"
#include "platform/runtime/random.h"
#include "testdata/options.h"

namespace test_ {

platform::RangeArray<platform::RangeArray<std::uint8_t, 1, kMaxAnswers>, 1, kMaxQuestions> AnswerOrder;

void ResetAnswerOrder() { AnswerOrder.Fill({}); }

bool AnswersShuffled() { return AnswerOrder[1][1] != 0; }

std::int32_t AnswerAt(int position, int slot) {
  // Outside the positions drawn nothing is shuffled.
  if (position < 1 || position > kMaxQuestions || slot < 1 || slot > kMaxAnswers) return slot;
  const std::uint8_t answer = AnswerOrder[position][slot];
  return answer == 0 ? slot : answer;
}

std::int32_t SlotOf(int position, std::int32_t answer) {
  if (answer < 1 || answer > kMaxAnswers) return 0;
  for (int slot = 1; slot <= kMaxAnswers; ++slot)
    if (AnswerAt(position, slot) == answer) return slot;
  return 0;
}

bool Pinned(std::string_view answer, const std::vector<std::string>& pinned) {
  const std::string key = PinKey(platform::AnsiToUtf8(answer));
  for (const std::string& p : pinned)
    if (p == key) return true;
  return false;
}

void DrawAnswerOrders(const std::vector<std::string>& pinned) {
  for (int k = 1; k <= AskCount; ++k) {
    const TQuestion& question = Questions[Order[k]];
    int free[kMaxAnswers];
    int n = 0;
    for (int i = 1; i <= question.AnswerCount; ++i)
      if (!Pinned(question.Answers[i].View(), pinned)) free[n++] = i;
    // Fisher and Yates: each of the n! orders of the free answers equally likely.
    for (int i = n - 1; i > 0; --i) std::swap(free[i], free[platform::Random(i + 1)]);
    // With four answers and the last pinned, free may be shuffled to 3, 1, 2; the slots then show
    // 3, 1, 2, 4. Both loops ask Pinned, so free runs out exactly at the last unpinned slot.
    int next = 0;
    for (int slot = 1; slot <= question.AnswerCount; ++slot)
      AnswerOrder[k][slot] = static_cast<std::uint8_t>(
          Pinned(question.Answers[slot].View(), pinned) ? slot : free[next++]);
  }
}

}  // namespace test_
