/*
 * Checks that a file holds the expected test and turns it into the scores of its answers. The
 * loader fills the shared test_:: bank, so the bank is emptied before and after, and a silent
 * dialog service stands in for the current one meanwhile.
 */
#include "test_key.h"

#include <exception>
#include <utility>

#include "platform/runtime/dialogs.h"
#include "platform/runtime/digest.h"
#include "platform/runtime/textfile.h"
#include "testdata/bank.h"
#include "testdata/loader.h"

std::optional<TestKey> ReadTestKey(const std::string& path, const std::string& sha256) {
  if (path.empty() || sha256.empty()) return std::nullopt;
  const platform::FileContents contents = platform::ReadTestFile(path);
  // The hash is taken of the very bytes parsed below, so a change on disk in between makes no
  // difference.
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
      // Answers count from 1 but scores from 0: the score of answer 3 lands in scores[2].
      for (int i = 1; i <= test_::Questions[q].AnswerCount; ++i) scores.push_back(test_::Questions[q].Scores[i]);
    }
  } catch (const std::exception&) {
    // A load that fails halfway gives no key rather than a partial one.
    key.reset();
  }
  test_::ResetBank();
  platform::SetDialogService(previous);
  return key;
}

std::map<std::string, TestKey> TestKeysOf(const std::vector<std::pair<std::string, std::string>>& testFiles) {
  std::map<std::string, TestKey> keys;
  for (const auto& [sha, path] : testFiles) {
    // Only a key that loaded is stored, so after a failed path the next one with the same SHA-256
    // is still tried.
    if (keys.count(sha)) continue;
    if (auto key = ReadTestKey(path, sha)) keys.emplace(sha, std::move(*key));
  }
  return keys;
}
