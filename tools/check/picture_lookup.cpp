#include "picture_lookup.h"

#include <filesystem>
#include <system_error>

#include "platform/codepage.h"

namespace {

namespace fs = std::filesystem;

// Lower case in Windows-1251: Latin, Cyrillic А-Я and Ё.
std::string Folded(std::string ansi) {
  for (char& c : ansi) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDF)) c = static_cast<char>(b + 0x20);
    else if (b == 0xA8) c = static_cast<char>(0xB8);
  }
  return ansi;
}

bool FindPart(const fs::path& dir, const std::string& ansiPart, fs::path& found) {
  std::error_code ec;
  const fs::path exact = dir / platform::AnsiToUtf8(ansiPart);
  if (fs::exists(exact, ec)) {
    found = exact;
    return true;
  }
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (Folded(platform::Utf8ToAnsi(entry.path().filename().string())) == Folded(ansiPart)) {
      found = entry.path();
      return true;
    }
  }
  return false;
}

}  // namespace

bool PictureExists(const std::string& folder, const std::string& windowsPath) {
  fs::path current = folder.empty() ? fs::path(".") : fs::path(folder);
  std::size_t start = 0;
  while (start <= windowsPath.size()) {
    const std::size_t stop = windowsPath.find('\\', start);
    const std::string part = windowsPath.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
    if (part.empty()) return false;
    if (!FindPart(current, part, current)) return false;
    if (stop == std::string::npos) break;
    start = stop + 1;
  }
  std::error_code ec;
  return fs::is_regular_file(current, ec);
}
