#include "test_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/runtime/paths.h"

namespace {

std::string Named(const std::string& folder) { return "«" + folder + "» из параметра " + TestFolderKey; }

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

}  // namespace

std::optional<std::string> EnterTestFolder(const std::optional<std::string>& folder) {
  if (!folder || folder->empty()) return std::string("Параметр ") + TestFolderKey + " не задан.";
  if (chdir(folder->c_str()) != 0) return FolderProblem(*folder, errno);
  // Found as the program finds it, whatever the letter case.
  const std::string test = platform::ResolvePath("Test.tst");
  if (access(test.c_str(), F_OK) != 0) return "В папке " + Named(*folder) + " нет файла Test.tst.";
  if (access(test.c_str(), R_OK) != 0)
    return "Файл " + test + " в папке " + Named(*folder) + " нельзя прочесть: нет прав.";
  return std::nullopt;
}
