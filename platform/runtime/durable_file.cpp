#include "platform/runtime/durable_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/runtime/descriptor.h"

namespace platform {
namespace {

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
// for the operator who reads it after "Результат не сохранён: " or from a tool.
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

void SyncFolder(const std::string& folder) {
  const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Some shares refuse to sync a folder; the rename has been made all the same.
  if (dir.get() >= 0) ::fsync(dir.get());
}

// A link or a file of another kind where the file goes is refused, not replaced.
void RefuseAllButAFile(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) Fail(path, errno);
    return;
  }
  if (S_ISLNK(info.st_mode))
    throw EWriteError(Quoted(path) + " — символическая ссылка, а по ссылкам запись не идёт.");
  if (!S_ISREG(info.st_mode)) throw EWriteError(Quoted(path) + " — не обычный файл, его не заменить.");
}

// Writes bytes under a temporary name in path's folder, then renames it over
// path. The temporary name is hidden, so that nothing that reads the folder
// takes a scrap for a file.
void ReplaceFile(const std::string& path, const ByteProducer& produce, const FileModes& modes,
                 std::string_view prefix) {
  if (modes.refuseLink) RefuseAllButAFile(path);
  const std::string folder = FolderOf(path);
  std::string temporary = folder + "/" + std::string(prefix) + "XXXXXX";
  Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (file.get() < 0) Fail(folder, errno);
  try {
    if (::fchmod(file.get(), modes.file) != 0) Fail(path, errno);
    // Written in large pieces; after a failed write the rest is only let pass.
    constexpr std::size_t kPiece = 1 << 20;
    std::string pending;
    int error = 0;
    const auto flush = [&] {
      if (error == 0 && !WriteAll(file.get(), pending)) error = errno;
      pending.clear();
    };
    produce([&](std::string_view bytes) {
      if (pending.size() + bytes.size() < kPiece) {
        pending += bytes;
        return;
      }
      flush();
      if (error == 0 && !WriteAll(file.get(), bytes)) error = errno;
    });
    flush();
    if (error != 0) Fail(path, error);
    if (::fsync(file.get()) != 0 || !file.Close()) Fail(path, errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0) Fail(path, errno);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  SyncFolder(folder);
}

}  // namespace

void MakeFolders(const std::string& folder, const FileModes& modes) {
  std::filesystem::path made;
  for (const auto& part : std::filesystem::path(folder)) {
    made /= part;
    if (::mkdir(made.c_str(), modes.folder) == 0) {
      // The umask must not take what others are meant to read.
      if (::chmod(made.c_str(), modes.folder) != 0) Fail(made.string(), errno);
    } else if (errno != EEXIST) {
      Fail(errno == ENOTDIR ? folder : made.string(), errno);
    }
  }
}

void MakePrivateFolder(const std::string& folder) {
  MakeFolders(folder, kPrivateFiles);
  const Descriptor opened(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (opened.get() < 0) Fail(folder, errno);
  CheckPrivateFolder(opened.get(), folder);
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

void WriteFileDurably(const std::string& path, std::string_view bytes, const FileModes& modes,
                      std::string_view temporaryPrefix) {
  ReplaceFile(path, [bytes](const auto& put) { put(bytes); }, modes, temporaryPrefix);
}

void WriteFileDurably(const std::string& path, const ByteProducer& produce, const FileModes& modes,
                      std::string_view temporaryPrefix) {
  ReplaceFile(path, produce, modes, temporaryPrefix);
}

void RemoveTemporaries(int folder, std::string_view temporaryPrefix) {
  DIR* listing = ::fdopendir(::dup(folder));
  if (!listing) return;
  // The copy shares the folder's offset, which an earlier listing may have left at its end.
  ::rewinddir(listing);
  const auto letterOrDigit = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  };
  std::vector<std::string> left;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name.size() != temporaryPrefix.size() + 6 || !name.starts_with(temporaryPrefix)) continue;
    const std::string_view tail = name.substr(temporaryPrefix.size());
    if (std::all_of(tail.begin(), tail.end(), letterOrDigit)) left.emplace_back(name);
  }
  ::closedir(listing);
  for (const std::string& name : left) {
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
        info.st_uid == ::geteuid())
      ::unlinkat(folder, name.c_str(), 0);
  }
}

}  // namespace platform
