// Any bytes as a test file: the load either succeeds with a consistent bank or
// raises the program's error; it never crashes, hangs or leaks.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/runtime/dialogs.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/textfile.h"
#include "testdata/bank.h"
#include "testdata/draw.h"
#include "testdata/loader.h"

using namespace test_;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Runs once per process, on the first input: message boxes become a no-op, and the draw seed is
  // not set again for later inputs.
  static const bool quiet = [] {
    platform::DialogService silent;
    silent.message = [](const std::string&) {};
    platform::SetDialogService(silent);
    SetDrawSeed(1u);
    return true;
  }();
  (void)quiet;
  // The bank is global and outlives a call, so it is emptied before each input.
  ResetBank();
  platform::TextFile file(std::string(reinterpret_cast<const char*>(data), size));
  try {
    LoadTest(file);
  } catch (const platform::EInOutError&) {
    // A refused file must leave both counts at zero, with no half-loaded bank behind it.
    if (AskCount != 0 || LoadedCount != 0) std::abort();
    return 0;
  }
  if (AskCount > LoadedCount || LoadedCount > kMaxQuestions) std::abort();
  // The drawn numbers must be distinct and within 1..LoadedCount: with three loaded, 3, 1 passes,
  // while 3, 3 aborts at the second. Index 0 stays unused, hence the + 1.
  bool seen[kMaxQuestions + 1] = {};
  for (int k = 1; k <= AskCount; ++k) {
    const int q = Order[k];
    if (q < 1 || q > LoadedCount || seen[q]) std::abort();
    seen[q] = true;
  }
  for (int q = 1; q <= LoadedCount; ++q) {
    const TQuestion& question = Questions[q];
    if (question.AnswerCount < 1 || question.AnswerCount > kMaxAnswers) std::abort();
    for (int i = 1; i <= question.AnswerCount; ++i)
      if (question.Scores[i] > 9) std::abort();
  }
  return 0;
}
