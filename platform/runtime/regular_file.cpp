/*
 * Reads a whole file into memory under a size limit, turns each failure into an outcome that
 * WhyNotRead words in Russian, and replaces a file's contents. ReadRegularFile opens the path in
 * one step, while ReadRootOnlyFile walks it name by name and requires that only root can change
 * the folders it passes and the file. Both finish in ReadOpened, which judges the descriptor it
 * then reads from, so the checks and the bytes concern the same file.
 */
#include "platform/runtime/regular_file.h"

#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/runtime/descriptor.h"
#include "platform/runtime/durable_file.h"

namespace platform {
namespace {

// As many links as the kernel follows in one name before it gives up.
constexpr int kMaxLinks = 40;

// Reads to the end, but never more than limit + 1 bytes, so a file that grows
// while it is read is still caught.
bool ReadAll(int fd, std::uint64_t limit, std::uint64_t expected, std::string& bytes, int& error) {
  // The spare byte lets the end of the file be seen without growing the buffer: for 100 expected
  // bytes it holds 101, and the read after the 100th returns 0.
  bytes.resize(static_cast<std::size_t>(std::min(expected, limit) + 1));
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      // A full buffer with used at limit + 1 proves the file too large, and ReadOpened tells that
      // from the size. Otherwise the buffer doubles up to that cap: with a limit of 1000 and 100
      // expected, it goes 101, 202, 404, 808, 1001.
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

FileContents CannotOpen(int error) {
  FileContents result;
  result.outcome = FileContents::CannotOpen;
  result.error = error;
  return result;
}

FileContents NotRegular(mode_t mode) {
  FileContents result;
  result.outcome = FileContents::NotRegular;
  result.fileType = mode & S_IFMT;
  return result;
}

// The rest of a read once the file is open.
FileContents ReadOpened(int fd, const struct stat& info, std::uint64_t limit) {
  FileContents result;
  if (!S_ISREG(info.st_mode)) return NotRegular(info.st_mode);
  // Refuses a large file before memory is taken for it. The test after ReadAll is still needed for
  // a file that grew or whose reported size was too small.
  if (static_cast<std::uint64_t>(info.st_size) > limit) {
    result.outcome = FileContents::TooLarge;
    return result;
  }
  if (!ReadAll(fd, limit, static_cast<std::uint64_t>(info.st_size), result.bytes, result.error)) {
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

std::string UserName(uid_t uid) {
  passwd entry;
  passwd* found = nullptr;
  std::vector<char> buffer(16 << 10);
  // The entry's strings lie in buffer, so the name is copied out on return. An unknown user is no
  // error but leaves found null, hence both tests.
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) return found->pw_name;
  return "пользователь с номером " + std::to_string(uid);
}

std::string GroupName(gid_t gid) {
  group entry;
  group* found = nullptr;
  std::vector<char> buffer(16 << 10);
  if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) return found->gr_name;
  return "с номером " + std::to_string(gid);
}

// Nothing when only root can change what info describes: the file, or the
// folder at place. The group's bits also carry the mask of an access list, so
// a list that lets some user write shows there.
std::optional<FileContents> RootOnly(const struct stat& info, const std::string& place, bool folder) {
  FileContents result;
  result.outcome = FileContents::NotRootOnly;
  const std::string into = folder ? "в папку " + place : "в него";
  // An owner other than root is refused whatever the mode, since an owner can change the mode at
  // will. A root-owned 0755 passes, 0775 is refused for its group, and 1777 is refused despite the
  // sticky bit.
  if ((info.st_mode & S_IWOTH) != 0)
    result.changedBy = into + " может писать любой пользователь";
  else if (info.st_uid != 0)
    result.changedBy = (folder ? "владелец папки " + place : std::string("его владелец")) + " не root, а " +
                       UserName(info.st_uid);
  else if ((info.st_mode & S_IWGRP) != 0)
    result.changedBy = into + " может писать группа " + GroupName(info.st_gid);
  else
    return std::nullopt;
  return result;
}

}  // namespace

FileContents ReadRegularFile(const std::string& path, std::uint64_t limit) {
  FileContents result;
  // O_NONBLOCK: opening a named pipe would otherwise wait for a writer.
  Descriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    result.error = errno;
    struct stat link;
    // ENOENT also comes from a link that leads nowhere. lstat does not follow the link, so if it
    // finds something the outcome is CannotOpen, not Missing. The error was saved above because
    // lstat overwrites errno.
    const bool nothing = result.error == ENOENT && lstat(path.c_str(), &link) != 0 && errno == ENOENT;
    result.outcome = nothing ? FileContents::Missing : FileContents::CannotOpen;
    return result;
  }
  struct stat info;
  if (fstat(fd.get(), &info) != 0) return CannotOpen(errno);
  return ReadOpened(fd.get(), info, limit);
}

FileContents ReadRootOnlyFile(const std::string& path, std::uint64_t limit) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return CannotOpen(error.value());
  // The names still to be walked; the parts of a link's target go in at the front. A trailing
  // slash leaves an empty last name, which makes the name before it count as a folder.
  std::deque<std::string> ahead;
  for (const std::filesystem::path& name : absolute.relative_path()) ahead.push_back(name.string());

  // The folders walked, / first, so that ".." goes back the way the walk came.
  std::vector<Descriptor> folders;
  // names has no entry for "/", so names[i] belongs to folders[i + 1]; the two must grow and
  // shrink together.
  std::vector<std::string> names;
  const auto folderPath = [&] {
    std::string text;
    for (const std::string& name : names) text += "/" + name;
    return text.empty() ? std::string("/") : text;
  };
  const auto enterRoot = [&]() -> std::optional<FileContents> {
    folders.clear();
    names.clear();
    folders.emplace_back(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat info;
    if (folders.back().get() < 0 || fstat(folders.back().get(), &info) != 0) return CannotOpen(errno);
    return RootOnly(info, "/", true);
  };
  if (auto refused = enterRoot()) return *refused;

  int links = 0;
  // Set once the name itself turned out to be a link: what is missing from
  // then on is where the link leads, and the link is there.
  bool followingTheName = false;
  while (!ahead.empty()) {
    const std::string name = ahead.front();
    ahead.pop_front();
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      // At "/" a ".." stays where it is, as it does in the kernel.
      if (folders.size() > 1) {
        folders.pop_back();
        names.pop_back();
      }
      continue;
    }
    const int folder = folders.back().get();
    // O_PATH with O_NOFOLLOW takes hold of the name itself, even a link or a device, without
    // opening what is behind it. The checks below then all look at that one object.
    Descriptor step(openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (step.get() < 0) {
      if (errno == ENOENT && !followingTheName) return FileContents{};
      return CannotOpen(errno);
    }
    struct stat info;
    if (fstat(step.get(), &info) != 0) return CannotOpen(errno);
    // The link itself does not go through RootOnly: the folder that holds it already has, and
    // replacing a link takes the right to write there.
    if (S_ISLNK(info.st_mode)) {
      if (++links > kMaxLinks) return CannotOpen(ELOOP);
      char target[PATH_MAX];
      const ssize_t length = readlinkat(step.get(), "", target, sizeof target);
      if (length < 0) return CannotOpen(errno);
      // readlinkat cuts a long target without an error, so a completely filled buffer may hold
      // only part of it.
      if (static_cast<std::size_t>(length) == sizeof target) return CannotOpen(ENAMETOOLONG);
      const std::filesystem::path leads(std::string(target, static_cast<std::size_t>(length)));
      // Only a link in last place sets this; a link among the folders on the way leaves it as it
      // is.
      if (ahead.empty()) followingTheName = true;
      std::vector<std::string> parts;
      for (const std::filesystem::path& part : leads.relative_path()) parts.push_back(part.string());
      // With "x.ini" still ahead, a link to "b/../c" leaves b, .., c, x.ini. A relative target
      // goes on from the folder that holds the link, since the link was never pushed; an absolute
      // one starts again from "/".
      ahead.insert(ahead.begin(), parts.begin(), parts.end());
      if (leads.is_absolute())
        if (auto refused = enterRoot()) return *refused;
      continue;
    }
    const std::string place = folderPath() + (names.empty() ? "" : "/") + name;
    // Names still ahead mean that this one must be a folder, and it is checked before anything
    // inside it is looked up.
    if (!ahead.empty()) {
      if (!S_ISDIR(info.st_mode)) return CannotOpen(ENOTDIR);
      if (auto refused = RootOnly(info, place, true)) return *refused;
      folders.push_back(std::move(step));
      names.push_back(name);
      continue;
    }
    // The file itself. A device is never opened, nor waited on as a pipe would be.
    if (!S_ISREG(info.st_mode)) return NotRegular(info.st_mode);
    // An O_PATH descriptor cannot be read from, so the file is opened again by name in the folder
    // already checked. The name may stand for another file by now, so info is filled anew and
    // RootOnly judges this descriptor; a link put there meanwhile makes the open fail.
    Descriptor fd(openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0 || fstat(fd.get(), &info) != 0) return CannotOpen(errno);
    if (S_ISREG(info.st_mode))
      if (auto refused = RootOnly(info, place, false)) return *refused;
    return ReadOpened(fd.get(), info, limit);
  }
  // The walk ended on a folder: "/", or a link to a folder.
  return NotRegular(S_IFDIR);
}

std::string SizeText(std::uint64_t bytes) {
  // Only whole multiples use the larger unit, so nothing is rounded: 2097152 gives 2 МБ, 1572864
  // gives 1536 КБ and 1500 stays in bytes.
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " МБ";
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " КБ";
  return std::to_string(bytes) + " байт";
}

// The limit must be the one given to the read, since the outcome TooLarge does not carry it. The
// texts speak of the file without naming it, so the caller has to.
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
    case FileContents::NotRootOnly:
      return file.changedBy;
  }
  return {};
}

void ReplaceRegularFile(const std::string& path, const std::string& contents) {
  // Made absolute first because a bare file name has an empty parent path; this way its folder is
  // the current one.
  const std::filesystem::path folder = std::filesystem::absolute(path).parent_path();
  MakeFolders(folder.string(), kReadableFiles);
  WriteFileDurably(path, contents, kReadableFiles);
}

}  // namespace platform
