#include "platform/pictures/open_beneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <vector>

#include "platform/runtime/descriptor.h"

namespace platform {
namespace {

// As many as the kernel follows on one path.
constexpr int kMaxLinks = 40;
// The kernel asks for a retry when a rename or mount raced the resolution.
constexpr int kMaxRetries = 8;

std::deque<std::string> Parts(const std::string& path) {
  std::deque<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The text of the link name in folder; false with errno set when it cannot be read.
bool ReadLink(int folder, const std::string& name, std::string& target) {
  std::vector<char> buffer(PATH_MAX);
  const ssize_t n = ::readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
  if (n < 0) return false;
  if (static_cast<std::size_t>(n) == buffer.size()) {
    errno = ENAMETOOLONG;
    return false;
  }
  target.assign(buffer.data(), static_cast<std::size_t>(n));
  return true;
}

int Fail(int error) {
  errno = error;
  return -1;
}

}  // namespace

int OpenBeneath(int folder, const std::string& path, int flags) {
  open_how how{};
  how.flags = static_cast<unsigned>(flags | O_CLOEXEC);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  for (int tries = 0;; ++tries) {
    const long fd = ::syscall(SYS_openat2, folder, path.c_str(), &how, sizeof how);
    if (fd >= 0) return static_cast<int>(fd);
    if (errno == ENOSYS) return OpenBeneathStepwise(folder, path, flags);
    if (errno != EINTR && !(errno == EAGAIN && tries < kMaxRetries)) return -1;
  }
}

int OpenBeneathStepwise(int folder, const std::string& path, int flags) {
  if (!path.empty() && path.front() == '/') return Fail(EXDEV);
  // The folders walked through, innermost last; none while in folder itself.
  std::vector<Descriptor> walked;
  const auto here = [&] { return walked.empty() ? folder : walked.back().get(); };
  std::deque<std::string> parts = Parts(path);
  int links = 0;
  while (!parts.empty()) {
    const std::string part = parts.front();
    parts.pop_front();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (walked.empty()) return Fail(EXDEV);
      walked.pop_back();
      continue;
    }
    struct stat info {};
    if (::fstatat(here(), part.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    if (S_ISLNK(info.st_mode)) {
      std::string target;
      if (++links > kMaxLinks) return Fail(ELOOP);
      if (!ReadLink(here(), part, target)) return -1;
      if (target.empty()) return Fail(ENOENT);
      if (target.front() == '/') return Fail(EXDEV);
      std::deque<std::string> inner = Parts(target);
      parts.insert(parts.begin(), inner.begin(), inner.end());
      continue;
    }
    // O_NOFOLLOW: a link put in the part's place since it was looked at fails
    // the opening instead of being followed.
    if (parts.empty()) return ::openat(here(), part.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
    Descriptor next(::openat(here(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.get() < 0) return -1;
    walked.push_back(std::move(next));
  }
  // The path named the folder itself, or a folder beneath it.
  return ::openat(here(), ".", flags | O_CLOEXEC);
}

}  // namespace platform
