#pragma once
// What any bank a reader accepts must become: a test that the program's own
// loader reads whole, with nothing to cut and every question written, or a
// refusal that writes nothing.
#include <cstdlib>
#include <string>

#include "fitting.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/textfile.h"
#include "testdata/bank.h"
#include "testdata/draw.h"
#include "testdata/loader.h"
#include "writer.h"

inline void FitAndLoad(const import::SourceBank& bank) {
  static const bool quiet = [] {
    platform::DialogService silent;
    silent.message = [](const std::string&) { std::abort(); };  // asking more than written is a bug
    platform::SetDialogService(silent);
    test_::SetDrawSeed(1u);
    return true;
  }();
  (void)quiet;
  // Pictures pass through unchanged: their own decoders have fuzz targets of their own.
  const import::FittedTest test = import::FitTest(bank, {}, [](const import::SourcePicture&, const std::string& stem) {
    return import::PreparedPicture{stem + ".bmp", "BM", "", ""};
  });
  if (!test.refusal.empty()) return;
  test_::ResetBank();
  platform::TextFile file(import::TestFileBytes(test));
  test_::LoadReport report;
  test_::LoadTest(file, &report);
  if (!report.cuts.empty() || test_::LoadedCount != test.questions.size() || test_::AskCount != test.ask)
    std::abort();
  for (int q = 1; q <= test_::LoadedCount; ++q) {
    int right = 0;
    for (int i = 1; i <= test_::Questions[q].AnswerCount; ++i) right += test_::Questions[q].Scores[i];
    if (right != 1) std::abort();
  }
}
