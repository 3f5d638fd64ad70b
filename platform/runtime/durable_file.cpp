#include "platform/runtime/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace platform {
namespace {

// Closes the descriptor on every path out.
struct Descriptor {
  int fd;
  explicit Descriptor(int d) : fd(d) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

std::string Quoted(const std::string& path) { return "«" + path + "»"; }

// The nearest part of path that exists but is no folder, or path itself.
std::string BlockingFile(const std::string& path) {
  std::filesystem::path part;
  for (const auto& name : std::filesystem::path(path)) {
    part /= name;
    struct stat info {};
    if (::stat(part.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) return part.string();
  }
  return path;
}

// Every reason is a whole sentence that says what could not be written and why,
// for the operator who reads it after "Результат не сохранён: ".
[[noreturn]] void Fail(const std::string& path, int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      throw EWriteError("нет права писать в " + Quoted(path) + ".");
    case EROFS:
      throw EWriteError(Quoted(path) + " только для чтения.");
    case ENOSPC:
    case EDQUOT:
      throw EWriteError("на диске нет места для " + Quoted(path) + ".");
    case ENOENT:
      throw EWriteError("путь " + Quoted(path) + " ведёт в папку, которой нет.");
    case ENOTDIR:
    case EEXIST:
      throw EWriteError(Quoted(BlockingFile(path)) + " — файл, а не папка, поэтому " + Quoted(path) +
                        " не создать.");
    case EIO:
      throw EWriteError("диск или сеть не дали записать " + Quoted(path) + " (ошибка ввода-вывода).");
    default:
      throw EWriteError(Quoted(path) + " не записать (" + std::strerror(error) + ").");
  }
}

std::string FolderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(path, n < 0 ? errno : ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void SyncFolder(const std::string& folder) {
  Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Some shares refuse to sync a folder; the rename has been made all the same.
  if (dir.fd >= 0) ::fsync(dir.fd);
}

// Writes bytes under a temporary name in path's folder, hands the open file to
// finish, then renames it over path.
template <typename Finish>
void ReplaceFile(const std::string& path, std::string_view bytes, Finish finish) {
  const std::string folder = FolderOf(path);
  std::string temporary = folder + "/.kvarel-XXXXXX";
  std::vector<char> name(temporary.begin(), temporary.end());
  name.push_back('\0');
  Descriptor file(::mkostemp(name.data(), O_CLOEXEC));
  if (file.fd < 0) Fail(folder, errno);
  temporary = name.data();
  try {
    WriteAll(file.fd, bytes, path);
    finish(file.fd);
    if (::fsync(file.fd) != 0) Fail(path, errno);
    if (::close(file.fd) != 0) {
      file.fd = -1;
      Fail(path, errno);
    }
    file.fd = -1;
    if (::rename(temporary.c_str(), path.c_str()) != 0) Fail(path, errno);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  SyncFolder(folder);
}

}  // namespace

void MakePrivateFolder(const std::string& folder) {
  std::filesystem::path made;
  for (const auto& part : std::filesystem::path(folder)) {
    made /= part;
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) Fail(errno == ENOTDIR ? folder : made.string(), errno);
  }
  Descriptor folderFd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (folderFd.fd < 0) Fail(folder, errno);
  CheckPrivateFolder(folderFd.fd, folder);
}

void CheckPrivateFolder(int fd, const std::string& folder) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) Fail(folder, errno);
  if (!S_ISDIR(info.st_mode)) Fail(folder, ENOTDIR);
  if (info.st_uid != ::geteuid())
    throw EWriteError("папка " + Quoted(folder) + " принадлежит другой учётной записи.");
  if (info.st_mode & (S_IWGRP | S_IWOTH))
    throw EWriteError("в папку " + Quoted(folder) + " могут писать и другие учётные записи.");
}

void WriteFileDurably(const std::string& path, std::string_view bytes) {
  ReplaceFile(path, bytes, [](int) {});
}

void WriteCopy(const std::string& folder, const std::string& name, std::string_view bytes,
               const std::timespec& modified) {
  ReplaceFile(folder + "/" + name, bytes, [&](int fd) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, modified};
    ::futimens(fd, times);
  });
}

}  // namespace platform
