/*
 * Moves the process into the exam folder and checks that a test there can be read before the
 * program is started. EnterTestFolder returns nothing on success and otherwise a Russian sentence
 * for the message box. The change of working directory is the lasting effect: the relative file
 * names here are resolved after it, and the program started by exec inherits it.
 */
#include "test_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/runtime/paths.h"
#include "platform/runtime/regular_file.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/textfile.h"
#include "testdata/bank.h"
#include "testdata/sealed.h"

namespace {

std::string Named(const std::string& folder) { return "«" + folder + "» из параметра " + platform::kTestFolderKey; }

// Takes the error as an argument, so building the text cannot disturb errno before it is examined.
std::string FolderProblem(const std::string& folder, int error) {
  switch (error) {
    case ENOENT:
      return "Папки " + Named(folder) + " нет.";
    case ENOTDIR:
      return Named(folder) + " — не папка.";
    case EACCES:
      return "Папку " + Named(folder) + " нельзя открыть: нет прав.";
    default:
      return "Папку " + Named(folder) + " нельзя открыть: " + std::strerror(error) + ".";
  }
}

// Where no Test.tst stands, a sealed test may, to be opened by the operator's password.
std::optional<std::string> SealedTestProblem(const std::string& folder) {
  const std::string sealed = platform::ResolvePath(test_::kSealedTestFileName);
  const platform::FileContents contents = platform::ReadRegularFile(sealed, test_::kMaxSealedFileBytes);
  // Only shows that the file can be read within the size limit; no password is known here, so
  // damage inside it goes unnoticed at this point.
  if (contents.outcome == platform::FileContents::Read) return std::nullopt;
  // With neither file present the message names Test.tst, not the sealed file.
  if (contents.outcome == platform::FileContents::Missing)
    return "В папке " + Named(folder) + " нет файла " + test_::kTestFileName + ".";
  return "Файл " + sealed + " в папке " + Named(folder) +
         " нельзя прочесть: " + platform::WhyNotRead(contents, test_::kMaxSealedFileBytes) + ".";
}

}  // namespace

std::optional<std::string> EnterTestFolder(const std::optional<std::string>& folder) {
  // An absent setting and an empty one are treated alike, and the working directory is left as it
  // was.
  if (!folder || folder->empty()) return std::string("Параметр ") + platform::kTestFolderKey + " не задан.";
  if (chdir(folder->c_str()) != 0) return FolderProblem(*folder, errno);
  // Found and read as the program finds and reads it, whatever the letter case:
  // a named pipe or a folder of that name would give an exam without questions.
  const std::string test = platform::ResolvePath(test_::kTestFileName);
  const platform::FileContents contents = platform::ReadTestFile(test);
  switch (contents.outcome) {
    case platform::FileContents::Read:
      return std::nullopt;
    // Only a missing Test.tst leads to the sealed one. If it exists but cannot be read, that is
    // reported, even when a readable sealed test lies beside it.
    case platform::FileContents::Missing:
      return SealedTestProblem(*folder);
    case platform::FileContents::CannotOpen:
      // A refusal for lack of rights gets its own short wording; other open errors fall through to
      // the general text with the reason from WhyNotRead.
      if (contents.error == EACCES || contents.error == EPERM)
        return "Файл " + test + " в папке " + Named(*folder) + " нельзя прочесть: нет прав.";
      [[fallthrough]];
    default:
      return "Файл " + test + " в папке " + Named(*folder) +
             " нельзя прочесть: " + platform::WhyNotRead(contents, platform::kMaxTestFileSize) + ".";
  }
}
