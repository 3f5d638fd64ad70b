/*
 * Collects a test and its pictures into one SealedContents, reads the operator passwords and
 * writes the sealed file. GatherTest reads the test from disk and passes it to GatherPictures with
 * a lookup that reads pictures from the same folder. GatherPictures loads the test into the
 * program's global question bank just to learn the picture names, so it replaces whatever the bank
 * held and leaves it reset. It also swaps the global dialog service for that time.
 */
#include "sealing.h"

#include <filesystem>
#include <iostream>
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
#include "secret_input.h"

namespace seal {
namespace {

namespace fs = std::filesystem;

// The names the program asks for, in the order it first asks for them.
std::vector<std::string> PictureNames() {
  // The vector keeps the order and the set drops repeats, so a picture shared by two questions is
  // stored once. The names come from the global bank, so this has to run after LoadTest and before
  // the bank is reset.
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
  // Joining with "" gives the folder a closing separator: "exam" becomes "exam/", and the name can
  // then be appended as plain text without running into it.
  const std::string path = platform::ResolvePath((fs::path(folder) / "").string() + utf8Path);
  std::error_code error;
  const fs::path real = fs::weakly_canonical(path, error);
  const fs::path base = fs::weakly_canonical(folder, error);
  if (error) return std::nullopt;
  // Compared by path component, not by character: for the base /srv/exam, /srv/exam/image/a.bmp
  // matches to the end of the base, while /srv/exam2/a.bmp already differs at "exam2", though its
  // text begins the same.
  const auto [end, at] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
  if (end != base.end()) return std::nullopt;
  return path;
}

}  // namespace

test_::SealedContents GatherPictures(std::string test, const PictureLookup& lookup,
                                     std::vector<std::string>* missing) {
  // The bank says which pictures the program asks for; a test that does not
  // load is sealed all the same, as the program would show its error.
  platform::DialogService silent;
  silent.message = [](const std::string&) {};
  // The loader's messages go to the empty handler until the previous service is put back. The
  // catch below swallows a load failure, so the restoring line is reached then as well.
  const platform::DialogService previous = platform::SetDialogService(silent);
  test_::ResetBank();
  platform::TextFile file(test);
  try {
    test_::LoadTest(file);
  } catch (const std::exception&) {
  }
  platform::SetDialogService(previous);
  // Copied out before the reset below; after a failed load this yields the names of whatever
  // questions the bank counts as loaded.
  const std::vector<std::string> names = PictureNames();
  test_::ResetBank();

  test_::SealedContents contents;
  for (const std::string& windowsPath : names) {
    const std::string name = platform::AnsiToUtf8(windowsPath);
    std::optional<std::string> bytes = lookup(name);
    if (!bytes) {
      if (missing) missing->push_back(name);
      continue;
    }
    contents.pictures.push_back({name, std::move(*bytes)});
  }
  // Moved only now, since the text file above was built from the same string.
  contents.test = std::move(test);
  return contents;
}

test_::SealedContents GatherTest(const std::string& folder, std::vector<std::string>* missing) {
  const std::string testPath = (fs::path(folder) / test_::kTestFileName).string();
  platform::FileContents test = platform::ReadTestFile(testPath);
  if (test.outcome != platform::FileContents::Read)
    throw platform::Exception("Не прочесть " + testPath + ": " + platform::WhyNotRead(test, platform::kMaxTestFileSize));
  const auto fromDisk = [&folder](const std::string& name) -> std::optional<std::string> {
    const auto path = PictureFile(folder, name);
    if (!path) return std::nullopt;
    platform::FileContents picture = platform::ReadRegularFile(*path, test_::kMaxSealedPictureBytes);
    // Too large a picture stops the sealing, while other read failures count as missing and only
    // leave the picture out.
    if (picture.outcome == platform::FileContents::TooLarge)
      throw platform::Exception("Рисунок " + *path + " больше " + platform::SizeText(test_::kMaxSealedPictureBytes));
    if (picture.outcome != platform::FileContents::Read) return std::nullopt;
    return std::move(picture.bytes);
  };
  return GatherPictures(std::move(test.bytes), fromDisk, missing);
}

std::optional<std::vector<std::string>> ReadPasswords(int count, const std::string& tool) {
  const auto fail = [&tool](const std::string& text) {
    std::cerr << tool << ": " << text << '\n';
    return std::nullopt;
  };
  const bool twice = SecretsFromTerminal();
  std::vector<std::string> passwords;
  for (int number = 1; number <= count; ++number) {
    const std::string which = count > 1 ? " " + std::to_string(number) : "";
    const auto first = ReadSecret("Пароль оператора" + which + ": ");
    if (!first) return fail("ввод кончился раньше пароля" + which);
    if (first->empty()) return fail("пустой пароль не допускается");
    if (twice) {
      const auto again = ReadSecret("Повторите его: ");
      // There is no second try: one mismatch, or input that ends here, gives up all the passwords
      // read so far.
      if (!again || *again != *first) return fail("два ввода не совпадают");
    }
    passwords.push_back(*first);
  }
  // Catches input written as if for a terminal: with a count of 1 and the same password on two
  // lines, the first is read and the second is left over, so the call is refused.
  if (!twice && InputLeft())
    return fail("на входе больше строк, чем паролей (" + std::to_string(count) +
                "); без терминала каждый пароль даётся одной строкой, без повтора");
  return passwords;
}

std::string SealedTestPath(const std::string& folder) {
  return (fs::path(folder) / test_::kSealedTestFileName).string();
}

void WriteSealedTest(const std::string& folder, const std::string& sealed) {
  platform::MakeFolders(folder, platform::kReadableFiles);
  platform::WriteFileDurably(SealedTestPath(folder), sealed, platform::kReadableFiles);
}

}  // namespace seal
