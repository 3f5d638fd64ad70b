#include "record_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <utility>

#include "platform/runtime/regular_file.h"

namespace {

using platform::FileContents;

// Deeper than any results folder: a share nested without end must use up
// neither the open files nor the stack.
constexpr std::size_t kMaxFolderDepth = 32;

// The program's own copies while they are written; they become records under
// their own names.
bool IsTemporary(const std::string& name) { return name.rfind(".kvarel-", 0) == 0; }

std::string Why(FileContents::Outcome outcome, int error, unsigned fileType = 0,
                std::size_t limit = 0) {
  FileContents contents;
  contents.outcome = outcome;
  contents.error = error;
  contents.fileType = fileType;
  return platform::WhyNotRead(contents, limit);
}

// Nothing at all bears the name, not even a link that leads nowhere.
bool Missing(const std::string& path, int error) {
  struct stat link;
  return error == ENOENT && lstat(path.c_str(), &link) != 0 && errno == ENOENT;
}

// Where a link inside a folder leads; found without opening what it leads to.
std::string Link(int folder, const char* name) {
  struct stat target;
  if (fstatat(folder, name, &target, 0) != 0) {
    if (errno == ELOOP) return "символическая ссылка по кругу";
    if (errno == ENOENT || errno == ENOTDIR) return "символическая ссылка в никуда";
    return "символическая ссылка";
  }
  switch (target.st_mode & S_IFMT) {
    case S_IFDIR:
      return "символическая ссылка на папку";
    case S_IFREG:
      return "символическая ссылка на файл";
    case S_IFCHR:
    case S_IFBLK:
      return "символическая ссылка на устройство";
    case S_IFIFO:
      return "символическая ссылка на именованный канал";
    default:
      return "символическая ссылка не на файл";
  }
}

FileStamp StampOf(const struct stat& info) {
  const auto ns = [](const struct timespec& t) { return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; };
  return {info.st_dev, info.st_ino, info.st_size, ns(info.st_mtim), ns(info.st_ctim)};
}

struct Closing {
  int fd;
  ~Closing() { close(fd); }
};

struct Walk {
  FoundRecords& found;
  const std::function<void(FoundFile&&)>& take;
  std::vector<std::pair<dev_t, ino_t>> within;  // the folders open now, outermost first
  std::set<std::pair<dev_t, ino_t>> walked;

  void PassOver(const std::string& path, const std::string& why) {
    found.passedOver.push_back(path + ": " + why);
  }

  // Passed over for a fault that may pass: what lies there is not known.
  void Unlisted(const std::string& path, const std::string& why) {
    PassOver(path, why);
    found.unlisted.push_back(path);
  }

  // Takes the open folder fd and closes it.
  void Folder(int fd, const std::string& path) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(fdopendir(fd), closedir);
    struct stat self;
    if (!dir || fstat(fd, &self) != 0) {
      const int error = errno;
      if (!dir) close(fd);
      Unlisted(path, Why(FileContents::CannotOpen, error) + ", папка пропущена.");
      return;
    }
    const std::pair<dev_t, ino_t> id{self.st_dev, self.st_ino};
    if (std::find(within.begin(), within.end(), id) != within.end()) {
      PassOver(path, "папка ведёт в саму себя, пропущена.");
      return;
    }
    // A folder given twice, or inside another one given, is read once.
    if (!walked.insert(id).second) return;
    if (within.size() >= kMaxFolderDepth) {
      PassOver(path, "папки вложены слишком глубоко, пропущена.");
      return;
    }
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = readdir(dir.get())) {
      names.emplace_back(entry->d_name);
      errno = 0;
    }
    if (const int error = errno; error != 0)
      Unlisted(path, std::string("папка прочитана не вся (") + std::strerror(error) +
                         "), остаток пропущен.");
    std::sort(names.begin(), names.end());
    within.push_back(id);
    for (const std::string& name : names)
      if (name != "." && name != ".." && !IsTemporary(name)) Entry(dirfd(dir.get()), path, name);
    within.pop_back();
  }

  void Entry(int folder, const std::string& path, const std::string& name) {
    const std::string child = (std::filesystem::path(path) / name).string();
    struct stat info;
    if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      Unlisted(child, Why(FileContents::CannotOpen, errno) + ", пропущен.");
    } else if (S_ISDIR(info.st_mode)) {
      const int sub = openat(folder, name.c_str(),
                             O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (sub < 0)
        Unlisted(child, Why(FileContents::CannotOpen, errno) + ", папка пропущена.");
      else
        Folder(sub, child);
    } else if (S_ISREG(info.st_mode)) {
      // Hidden files are none of the program's records.
      if (name.front() != '.' && std::filesystem::path(name).extension() == ".json")
        take({child, false, StampOf(info)});
    } else if (S_ISLNK(info.st_mode)) {
      PassOver(child, "это " + Link(folder, name.c_str()) + ", пропущена.");
    } else {
      PassOver(child, Why(FileContents::NotRegular, 0, info.st_mode & S_IFMT) + ", пропущен.");
    }
  }
};

}  // namespace

FoundRecords FindRecords(const std::vector<std::string>& paths) {
  FoundRecords found;
  const FoundRecords walked = WalkRecords(paths, [&](FoundFile&& file) { found.files.push_back(std::move(file)); });
  found.passedOver = walked.passedOver;
  found.unlisted = walked.unlisted;
  return found;
}

FoundRecords WalkRecords(const std::vector<std::string>& paths, const std::function<void(FoundFile&&)>& take) {
  FoundRecords found;
  Walk walk{found, take, {}, {}};
  for (const std::string& path : paths) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
      const int error = errno;
      walk.Unlisted(
          path,
          Why(Missing(path, error) ? FileContents::Missing : FileContents::CannotOpen, error) +
              ", пропущен.");
    } else if (S_ISREG(info.st_mode)) {
      take({path, true, StampOf(info)});
    } else if (!S_ISDIR(info.st_mode)) {
      // Not even opened: opening a device may set it going.
      walk.PassOver(path, Why(FileContents::NotRegular, 0, info.st_mode & S_IFMT) + ", пропущен.");
    } else if (const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
               fd < 0) {
      walk.Unlisted(path, Why(FileContents::CannotOpen, errno) + ", папка пропущена.");
    } else {
      walk.Folder(fd, path);
    }
  }
  return found;
}

RecordBytes ReadRecordFile(const FoundFile& file, std::size_t limit) {
  RecordBytes read;
  // O_NONBLOCK: a named pipe put in place of the file must not wait for a writer.
  const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (file.named ? 0 : O_NOFOLLOW);
  const int fd = open(file.path.c_str(), flags);
  if (fd < 0) {
    const int error = errno;
    // Found as a regular file, a link by now.
    if (!file.named && error == ELOOP)
      read.error = "это символическая ссылка";
    else
      read.error =
          Why(Missing(file.path, error) ? FileContents::Missing : FileContents::CannotOpen, error);
    return read;
  }
  const Closing closing{fd};
  struct stat info;
  if (fstat(fd, &info) != 0) {
    read.error = Why(FileContents::CannotOpen, errno);
    return read;
  }
  if (!S_ISREG(info.st_mode)) {
    read.error = Why(FileContents::NotRegular, 0, info.st_mode & S_IFMT);
    return read;
  }
  const std::string tooLarge = Why(FileContents::TooLarge, 0, 0, limit);
  if (static_cast<std::uintmax_t>(info.st_size) > limit) {
    read.error = tooLarge;
    return read;
  }
  // One byte more than the file's size shows the end; a file that grows while
  // it is read stops at the limit.
  std::string& bytes = read.bytes;
  bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (used > limit) break;
      bytes.resize(std::min(2 * used, limit + 1));
    }
    const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      read.error = Why(FileContents::ReadFailed, errno);
      bytes.clear();
      return read;
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  bytes.resize(used);
  if (used > limit) {
    bytes.clear();
    read.error = tooLarge;
  }
  return read;
}
