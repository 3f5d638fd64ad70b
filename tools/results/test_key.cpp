#include "test_key.h"

#include <exception>
#include <set>

#include "platform/runtime/dialogs.h"
#include "platform/runtime/digest.h"
#include "platform/runtime/textfile.h"
#include "testdata/bank.h"
#include "testdata/loader.h"

std::optional<TestKey> ReadTestKey(const std::string& path, const std::string& sha256) {
  if (path.empty() || sha256.empty()) return std::nullopt;
  const platform::FileContents contents = platform::ReadTestFile(path);
  if (contents.outcome != platform::FileContents::Read || platform::Sha256Hex(contents.bytes) != sha256)
    return std::nullopt;
  platform::TextFile file(contents.bytes);
  // The loader's messages are the student's; here they say nothing.
  platform::DialogService silent;
  silent.message = silent.warning = silent.error = [](const std::string&) {};
  const platform::DialogService previous = platform::SetDialogService(silent);
  std::optional<TestKey> key;
  try {
    test_::ResetBank();
    test_::LoadTest(file);
    key.emplace();
    for (int q = 1; q <= test_::LoadedCount; ++q) {
      std::vector<int>& scores = (*key)[q];
      for (int i = 1; i <= test_::Questions[q].AnswerCount; ++i) scores.push_back(test_::Questions[q].Scores[i]);
    }
  } catch (const std::exception&) {
    key.reset();
  }
  test_::ResetBank();
  platform::SetDialogService(previous);
  return key;
}

std::map<std::string, TestKey> TestKeysOf(const std::vector<Attempt>& attempts) {
  std::map<std::string, TestKey> keys;
  std::set<std::pair<std::string, std::string>> tried;
  for (const Attempt& a : attempts) {
    if (keys.count(a.testSha256) || !tried.insert({a.testSha256, a.testPath}).second) continue;
    if (auto key = ReadTestKey(a.testPath, a.testSha256)) keys.emplace(a.testSha256, std::move(*key));
  }
  return keys;
}
