#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/runtime/textfile.h"
#include "testdata/options.h"

namespace test_ {

// The count message, shown when the file holds fewer questions than it asks.
inline constexpr const char* kCountMismatchMessage = "КОЛИЧЕСТВА вопросов не совпадают !!!";

// A text that the bank had to cut to its capacity, for the author's checker.
struct LoadCut {
  enum Kind { QuestionText, AnswerText, PictureName } kind;
  int question;         // 1-based
  int answer;           // 1-based for AnswerText, else 0
  std::string full;     // the text as the file gives it (Windows-1251)
};

struct LoadReport {
  std::vector<LoadCut> cuts;
};

// Reads the whole test into the bank, matches AskCount to the questions loaded
// and draws Order. A broken file raises platform::EInOutError; the bank then
// keeps what was stored before, but LoadedCount and AskCount are 0, so a run on
// it asks no question.
// With options, their sections replace the count check and the draw of the
// whole test, and their shuffle draws each position's order of answers; a
// section naming a question the file lacks fails the load as a broken file does.
void LoadTest(platform::TextFile& F, LoadReport* report = nullptr, const TestOptions* options = nullptr);

}  // namespace test_
