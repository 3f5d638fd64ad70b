// Any bytes as a test's options file: the reader names its mistakes or gives
// options within their bounds, and a test of fifty questions loaded with them
// draws distinct questions from the sections and orders of its own answers.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/runtime/dialogs.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/textfile.h"
#include "testdata/answer_order.h"
#include "testdata/bank.h"
#include "testdata/draw.h"
#include "testdata/loader.h"
#include "testdata/options.h"
#include "testdata/sections.h"

using namespace test_;

namespace {

// Fifty questions, each with one more answer than the last up to eight, one of
// them pinned by its text.
const std::string& FiftyQuestions() {
  static const std::string bytes = [] {
    std::string t = "Intro\r\n.\r\n.\r\nTime\r\n10\r\nCount\r\n5\r\nQuestions\r\n";
    for (int q = 1; q <= kMaxQuestions; ++q) {
      t += "Q" + std::to_string(q) + "\r\n.\r\n";
      const int answers = 1 + (q - 1) % kMaxAnswers;
      for (int i = 1; i <= answers; ++i)
        t += (i == 2 ? std::string("\xc2\xf1\xe5 \xef\xe5\xf0\xe5\xf7\xe8\xf1\xeb\xe5\xed\xed\xfb\xe5")
                     : "A" + std::to_string(i)) +
             "\r\n" + (i < answers ? "," : ".") + "1\r\n";
    }
    return t;
  }();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    platform::DialogService silent;
    silent.message = [](const std::string&) {};
    platform::SetDialogService(silent);
    SetDrawSeed(1u);
    return true;
  }();
  (void)quiet;
  const OptionsReading r = ReadTestOptions(std::string_view(reinterpret_cast<const char*>(data), size));
  int previous = 0;
  for (const OptionsMistake& m : r.mistakes) {
    if (m.line < previous || m.text.empty()) std::abort();
    previous = m.line;
  }
  const TestOptions& options = r.options;
  if (options.sections.size() > static_cast<std::size_t>(kMaxSections)) std::abort();
  std::set<int> held;
  for (const Section& s : options.sections) {
    if (s.title.empty() || s.ask > kMaxQuestions) std::abort();
    for (const int q : s.Questions())
      if (q < 1 || q > kMaxQuestions || !held.insert(q).second) std::abort();
  }
  if (!r.mistakes.empty()) return 0;

  ResetBank();
  platform::TextFile file(FiftyQuestions());
  try {
    LoadTest(file, nullptr, &options);
  } catch (const platform::EInOutError&) {
    std::abort();  // every question a section can name is in the test
  }
  if (!options.sections.empty() && AskCount != SectionsAskCount(options.sections)) std::abort();
  std::set<int> asked;
  for (int k = 1; k <= AskCount; ++k) {
    const int q = Order[k];
    if (q < 1 || q > LoadedCount || !asked.insert(q).second) std::abort();
    if (!options.sections.empty() && !held.count(q)) std::abort();
    std::set<int> answers;
    for (int slot = 1; slot <= Questions[q].AnswerCount; ++slot) answers.insert(AnswerAt(k, slot));
    if (answers.size() != Questions[q].AnswerCount || *answers.begin() != 1 ||
        *answers.rbegin() != Questions[q].AnswerCount)
      std::abort();
    if (options.shuffleAnswers && Questions[q].AnswerCount >= 2 && AnswerAt(k, 2) != 2) std::abort();
  }
  return 0;
}
