#pragma once
// What the program will make of a test file, for the author who wrote it.
#include <optional>
#include <string>
#include <vector>

#include "options_check.h"

struct CheckResult {
  std::string openError;              // UTF-8; why the file cannot be opened, when it cannot
  bool ok = false;
  std::string error;                  // UTF-8; empty when ok
  bool countMismatch = false;         // the count message would be shown
  std::vector<std::string> warnings;  // UTF-8
  std::optional<OptionsCheck> options;  // the options file beside the test, when there is one
  std::optional<unsigned> seed;
};

// Opens the file as the program does and loads it with the program's own
// loader (the bank of test_ holds the result afterwards), and collects warnings.
// The options file beside it is read too; when it holds no mistake the bank
// is the one its sections and shuffle give. With a password the file is a
// sealed test, opened with it, its pictures those it holds; one that does not
// open gives openError.
CheckResult CheckTestFile(const std::string& path, std::optional<unsigned> seed,
                          const std::optional<std::string>& password = std::nullopt);

// The file is a sealed test (kvarel-seal), which needs a password.
bool IsSealedTestFile(const std::string& path);

// The report in Russian, and the same as one JSON object.
std::string TextReport(const CheckResult& result);
std::string JsonReport(const CheckResult& result);

// kvarel-check --help: the capacities it names are the program's own.
std::string CheckUsage();
