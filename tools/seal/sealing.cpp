#include "sealing.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "platform/runtime/codepage.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/durable_file.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/regular_file.h"
#include "platform/runtime/textfile.h"
#include "testdata/bank.h"
#include "testdata/draw.h"
#include "testdata/loader.h"
#include "testdata/pictures.h"

namespace seal {
namespace {

namespace fs = std::filesystem;

// The names the program asks for, in the order it first asks for them.
std::vector<std::string> PictureNames() {
  std::vector<std::string> names;
  std::set<std::string> seen;
  auto add = [&](const std::string& windowsPath) {
    if (!windowsPath.empty() && test_::PictureStaysInFolder(windowsPath) && seen.insert(windowsPath).second)
      names.push_back(windowsPath);
  };
  for (int q = 1; q <= test_::LoadedCount; ++q) add(std::string(test_::Questions[q].ImageFile.View()));
  for (int step = 1; step <= 4; ++step) add(test_::GradePicturePath(step));
  return names;
}

// Where the program, started in folder, finds the picture; nothing when a
// link takes it out of the folder, which the program refuses.
std::optional<std::string> PictureFile(const std::string& folder, const std::string& utf8Path) {
  const std::string path = platform::ResolvePath((fs::path(folder) / "").string() + utf8Path);
  std::error_code error;
  const fs::path real = fs::weakly_canonical(path, error);
  const fs::path base = fs::weakly_canonical(folder, error);
  if (error) return std::nullopt;
  const auto [end, at] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
  if (end != base.end()) return std::nullopt;
  return path;
}

}  // namespace

test_::SealedContents GatherTest(const std::string& folder, std::vector<std::string>* missing) {
  const std::string testPath = (fs::path(folder) / test_::kTestFileName).string();
  platform::FileContents test = platform::ReadTestFile(testPath);
  if (test.outcome != platform::FileContents::Read)
    throw platform::Exception("Не прочесть " + testPath + ": " + platform::WhyNotRead(test, platform::kMaxTestFileSize));

  // The bank says which pictures the program asks for; a test that does not
  // load is sealed all the same, as the program would show its error.
  platform::DialogService silent;
  silent.message = [](const std::string&) {};
  const platform::DialogService previous = platform::SetDialogService(silent);
  test_::ResetBank();
  platform::TextFile file(test.bytes);
  try {
    test_::LoadTest(file);
  } catch (const std::exception&) {
  }
  platform::SetDialogService(previous);

  test_::SealedContents contents;
  for (const std::string& windowsPath : PictureNames()) {
    const std::string name = platform::AnsiToUtf8(windowsPath);
    const auto path = PictureFile(folder, name);
    platform::FileContents picture;
    if (path) picture = platform::ReadRegularFile(*path, test_::kMaxSealedPictureBytes);
    if (picture.outcome == platform::FileContents::TooLarge)
      throw platform::Exception("Рисунок " + *path + " больше " + platform::SizeText(test_::kMaxSealedPictureBytes));
    if (picture.outcome != platform::FileContents::Read) {
      if (missing) missing->push_back(name);
      continue;
    }
    contents.pictures.push_back({name, std::move(picture.bytes)});
  }
  test_::ResetBank();
  contents.test = std::move(test.bytes);
  return contents;
}

std::string SealedTestPath(const std::string& folder) {
  return (fs::path(folder) / test_::kSealedTestFileName).string();
}

void WriteSealedTest(const std::string& folder, const std::string& sealed) {
  platform::WriteFileDurably(SealedTestPath(folder), sealed, platform::kReadableFiles);
}

}  // namespace seal
