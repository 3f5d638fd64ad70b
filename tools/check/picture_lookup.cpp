#include "picture_lookup.h"

#include <filesystem>
#include <system_error>

#include "platform/runtime/codepage.h"
#include "platform/runtime/paths.h"

namespace {

// The program looks a picture up from its current folder; the test's folder
// stands in for it here.
std::string PicturePath(const std::string& folder, const std::string& windowsPath) {
  const std::string base = folder.empty() ? std::string(".") : folder;
  return platform::ResolvePath(base + "/" + platform::AnsiToUtf8(windowsPath));
}

}  // namespace

bool PictureExists(const std::string& folder, const std::string& windowsPath) {
  std::error_code error;
  return std::filesystem::is_regular_file(PicturePath(folder, windowsPath), error);
}
