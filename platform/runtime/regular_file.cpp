#include "platform/runtime/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/runtime/errors.h"

namespace platform {
namespace {

constexpr mode_t kFileMode = 0644;
constexpr mode_t kFolderMode = 0755;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now; false (errno set) when the close fails, as it may on a full disk.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};


// Reads to the end, but never more than limit + 1 bytes, so a file that grows
// while it is read is still caught.
bool ReadAll(int fd, std::uint64_t limit, std::uint64_t expected, std::string& bytes, int& error) {
  bytes.resize(static_cast<std::size_t>(std::min(expected, limit) + 1));
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (used > limit) break;
      bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(2 * used, limit + 1)));
    }
    const ssize_t n = read(fd, bytes.data() + used, bytes.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      return false;
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  bytes.resize(used);
  return true;
}

[[noreturn]] void CannotWrite(const std::string& path, const std::string& why) {
  throw Exception("не удаётся записать файл " + path + ": " + why);
}

// Makes the missing folders above path, each readable by everyone.
void MakeFolders(const std::filesystem::path& folder, const std::string& path) {
  if (folder.empty()) return;
  struct stat info;
  if (stat(folder.c_str(), &info) == 0) {
    if (!S_ISDIR(info.st_mode)) CannotWrite(path, folder.string() + " - не папка");
    return;
  }
  MakeFolders(folder.parent_path() == folder ? std::filesystem::path() : folder.parent_path(), path);
  if (mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST) CannotWrite(path, std::strerror(errno));
  if (chmod(folder.c_str(), kFolderMode) != 0) CannotWrite(path, std::strerror(errno));
}

void WriteAll(int fd, const std::string& contents, const std::string& path) {
  std::size_t done = 0;
  while (done < contents.size()) {
    const ssize_t n = write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) CannotWrite(path, std::strerror(errno));
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

FileContents ReadRegularFile(const std::string& path, std::uint64_t limit) {
  FileContents result;
  // O_NONBLOCK: opening a named pipe would otherwise wait for a writer.
  Descriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    result.error = errno;
    struct stat link;
    const bool nothing = result.error == ENOENT && lstat(path.c_str(), &link) != 0 && errno == ENOENT;
    result.outcome = nothing ? FileContents::Missing : FileContents::CannotOpen;
    return result;
  }
  struct stat info;
  if (fstat(fd.get(), &info) != 0) {
    result.error = errno;
    result.outcome = FileContents::CannotOpen;
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    result.fileType = info.st_mode & S_IFMT;
    result.outcome = FileContents::NotRegular;
    return result;
  }
  if (static_cast<std::uint64_t>(info.st_size) > limit) {
    result.outcome = FileContents::TooLarge;
    return result;
  }
  if (!ReadAll(fd.get(), limit, static_cast<std::uint64_t>(info.st_size), result.bytes, result.error)) {
    result.bytes.clear();
    result.outcome = FileContents::ReadFailed;
    return result;
  }
  if (result.bytes.size() > limit) {
    result.bytes.clear();
    result.outcome = FileContents::TooLarge;
    return result;
  }
  result.outcome = FileContents::Read;
  return result;
}

std::string SizeText(std::uint64_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " МБ";
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " КБ";
  return std::to_string(bytes) + " байт";
}

std::string WhyNotRead(const FileContents& file, std::uint64_t limit) {
  switch (file.outcome) {
    case FileContents::Read:
      return {};
    case FileContents::Missing:
      return "его нет";
    case FileContents::CannotOpen:
      switch (file.error) {
        case EACCES:
        case EPERM:
          return "нет права на чтение";
        case ENOENT:
          return "это ссылка на файл, которого нет";
        case ENOTDIR:
          return "часть пути к нему - не папка";
        case ELOOP:
          return "ссылки ведут по кругу";
        default:
          return std::string("не открывается (") + std::strerror(file.error) + ")";
      }
    case FileContents::NotRegular:
      switch (file.fileType) {
        case S_IFDIR:
          return "это папка, а не файл";
        case S_IFIFO:
          return "это именованный канал, а не обычный файл";
        case S_IFCHR:
        case S_IFBLK:
          return "это устройство, а не обычный файл";
        default:
          return "это не обычный файл";
      }
    case FileContents::TooLarge: {
      const std::string size = SizeText(limit);
      return "он больше " + size;
    }
    case FileContents::ReadFailed:
      return std::string("не читается (") + std::strerror(file.error) + ")";
  }
  return {};
}

void ReplaceRegularFile(const std::string& path, const std::string& contents) {
  struct stat info;
  if (lstat(path.c_str(), &info) == 0) {
    if (S_ISLNK(info.st_mode)) CannotWrite(path, "это символическая ссылка, а по ссылкам запись не идёт");
    if (!S_ISREG(info.st_mode)) CannotWrite(path, "это не обычный файл");
  } else if (errno != ENOENT) {
    CannotWrite(path, std::strerror(errno));
  }
  const std::filesystem::path target = std::filesystem::absolute(path);
  const std::filesystem::path folder = target.parent_path();
  MakeFolders(folder, path);

  const std::string name = target.filename().string();
  std::string temporary = (folder / ("." + name + ".XXXXXX")).string();
  Descriptor fd(mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.get() < 0) CannotWrite(path, std::strerror(errno));
  try {
    if (fchmod(fd.get(), kFileMode) != 0) CannotWrite(path, std::strerror(errno));
    WriteAll(fd.get(), contents, path);
    if (fsync(fd.get()) != 0 || !fd.Close()) CannotWrite(path, std::strerror(errno));
    if (rename(temporary.c_str(), target.c_str()) != 0) CannotWrite(path, std::strerror(errno));
  } catch (...) {
    unlink(temporary.c_str());
    throw;
  }
  // The rename itself reaches the disk with the folder.
  Descriptor folderFd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folderFd.get() >= 0) fsync(folderFd.get());
}

}  // namespace platform
