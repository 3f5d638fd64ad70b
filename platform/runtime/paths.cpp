/*
 * Finds files on a case-sensitive system for paths written under Windows, tests whether a path
 * keeps to a folder, and locates helper programs. ResolvePath first tries the path as written and
 * walks it part by part only when that fails, asking FindIgnoringCase for each part that does not
 * exist. StaysInFolder works on the text alone and never looks at the disk.
 */
#include "platform/runtime/paths.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/runtime/codepage.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  return FoldCase(a) == FoldCase(b);
}

// The entry of folder whose name equals name regardless of letter case; the
// first in byte order when several do, so that the choice never varies.
std::string FindIgnoringCase(const fs::path& folder, const std::string& name) {
  std::error_code error;
  // An empty folder stands for the start of a relative path. A folder that cannot be listed ends
  // the loop at once and counts as no match.
  fs::directory_iterator entries(folder.empty() ? fs::path(".") : folder, error);
  std::string found;
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    const std::string candidate = entries->path().filename().string();
    if (SameNameIgnoringCase(candidate, name) && (found.empty() || candidate < found)) found = candidate;
  }
  return found;
}

}  // namespace

bool StaysInFolder(const std::string& path, const std::string& folder) {
  std::size_t start = 0;
  for (bool first = true; start <= path.size(); first = false) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    // For folder "Pics", "pics\a/b" passes, "Pics/../x" fails on its second part, and "/Pics/a"
    // fails because its first part is empty.
    if (first ? !SameNameIgnoringCase(part, folder) : part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string ResolvePath(const std::string& path) {
  std::string written = path;
  std::replace(written.begin(), written.end(), '\\', '/');
  std::error_code error;
  if (fs::exists(written, error)) return written;

  fs::path resolved;
  std::size_t start = 0;
  if (!written.empty() && written.front() == '/') {
    resolved = "/";
    start = 1;
  }
  while (start <= written.size()) {
    std::size_t end = written.find('/', start);
    if (end == std::string::npos) end = written.size();
    const std::string part = written.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == "." || part == "..") {
      // ".." is kept for the file system to resolve; empty parts and "." are dropped.
      if (!part.empty()) resolved /= part;
      continue;
    }
    if (!fs::exists(resolved / part, error)) {
      const std::string match = FindIgnoringCase(resolved, part);
      if (match.empty()) return written;
      resolved /= match;
    } else {
      resolved /= part;
    }
  }
  return resolved.string();
}

std::string HelperProgramPath(const std::string& name, const std::string& fromBin) {
  std::string folder;
  std::vector<char> path(4096);
  // readlink adds no terminator, so only n bytes count. If it fails, folder stays empty and both
  // results are relative to the current directory.
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n > 0) {
    const std::string program(path.data(), static_cast<std::size_t>(n));
    folder = program.substr(0, program.find_last_of('/') + 1);
  }
  const std::string nextToProgram = folder + name;
  if (::access(nextToProgram.c_str(), X_OK) == 0) return nextToProgram;
  // Returned without a check, so a missing program shows only when it is started.
  return folder + fromBin;
}

}  // namespace platform
