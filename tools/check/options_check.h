#pragma once
// The test's options file as the checker reads it: every mistake, and what
// the sections and the shuffle make of the test.
#include <optional>
#include <string>
#include <vector>

#include "testdata/options.h"

struct OptionsCheck {
  std::string path;
  std::string openError;  // why the file cannot be read, when it cannot
  std::vector<test_::OptionsMistake> mistakes;  // the file's own and against the test, by line
  test_::TestOptions options;
  std::vector<int> inNoSection;
  bool Usable() const { return openError.empty() && mistakes.empty(); }
};

// The options file of the test at testPath; nothing when there is none.
// loadedCount is the test's number of questions, or nothing when it does not load.
std::optional<OptionsCheck> CheckOptionsFile(const std::string& testPath, std::optional<int> loadedCount);

// The most a student can score: the best of each section's questions, as many
// as it asks, or the best AskCount of the whole test without sections. Reads
// the bank.
int HighestTotal(const std::optional<OptionsCheck>& options);

// The options' part of the report, in Russian lines, and as JSON members.
std::string OptionsText(const OptionsCheck& check, std::optional<unsigned> seed);
std::string OptionsJson(const OptionsCheck& check);

// The warnings the options give: sections asking more than they hold,
// questions no section asks, the test's own count set aside.
void WarnAboutOptions(const OptionsCheck& check, int askedInFile, std::vector<std::string>& warnings);
