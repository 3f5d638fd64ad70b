#pragma once
// What the program will make of a test file, for the author who wrote it.
#include <optional>
#include <string>
#include <vector>

struct CheckResult {
  bool ok = false;
  std::string error;                  // UTF-8; empty when ok
  bool countMismatch = false;         // the count message would be shown
  std::vector<std::string> warnings;  // UTF-8
};

// Loads the file with the program's own loader (the bank of test_ holds the
// result afterwards) and collects warnings. The file must exist and open.
CheckResult CheckTestFile(const std::string& path, std::optional<unsigned> seed);

// The report in Russian, and the same as one JSON object.
std::string TextReport(const CheckResult& result);
std::string JsonReport(const CheckResult& result);
