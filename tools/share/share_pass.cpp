#include "share_pass.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <optional>
#include <vector>

#include "platform/runtime/descriptor.h"
#include "platform/runtime/durable_file.h"
#include "spool_record.h"

namespace {

using platform::Descriptor;

struct SpoolRecord {
  std::string bytes;
  struct stat info;
};

bool OwnRegularFile(const struct stat& info) {
  return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
         static_cast<std::size_t>(info.st_size) <= kMaxCopiedRecordBytes;
}

// What the spool holds under name, looked at without following a link, so
// that a device behind a link is never opened.
std::optional<struct stat> LookAt(int folder, const std::string& name) {
  struct stat info {};
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !OwnRegularFile(info))
    return std::nullopt;
  return info;
}

// The record under name in the open spool folder. A link is not followed and
// nothing waits: a link, a named pipe or a file of another account is no
// record, whatever its name.
std::optional<SpoolRecord> ReadRecord(int folder, const std::string& name) {
  SpoolRecord record{};
  const Descriptor file(
      ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0 || ::fstat(file.get(), &record.info) != 0 || !OwnRegularFile(record.info))
    return std::nullopt;
  // One byte more than a record may hold tells a file that grew meanwhile.
  record.bytes.resize(kMaxCopiedRecordBytes + 1);
  std::size_t used = 0;
  while (used < record.bytes.size()) {
    const ssize_t n = ::read(file.get(), record.bytes.data() + used, record.bytes.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  record.bytes.resize(used);
  if (used > kMaxCopiedRecordBytes || !IsRecordJson(record.bytes)) return std::nullopt;
  return record;
}

// The share keeps the spool version's modification time with the copy, to
// the nanosecond, the microsecond or only the second, as its file system can.
bool SameVersion(const struct stat& there, const struct stat& here) {
  if (there.st_size != here.st_size || there.st_mtim.tv_sec != here.st_mtim.tv_sec) return false;
  const long kept = there.st_mtim.tv_nsec, made = here.st_mtim.tv_nsec;
  return kept == 0 || (kept <= made && made - kept < 1000);
}

bool InShare(const std::string& share, const std::string& name, const struct stat& here) {
  struct stat there {};
  return ::stat((share + "/" + name).c_str(), &there) == 0 && SameVersion(there, here);
}

// The names in the open folder that are named as records are.
std::vector<std::string> RecordNames(int folder) {
  std::vector<std::string> names;
  DIR* listing = ::fdopendir(::dup(folder));
  if (!listing) return names;
  while (const dirent* entry = ::readdir(listing)) {
    if (IsRecordFileName(entry->d_name)) names.emplace_back(entry->d_name);
  }
  ::closedir(listing);
  return names;
}

}  // namespace

bool CopyRecords(const std::string& spool, const std::string& share) {
  const Descriptor folder(::open(spool.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return false;
  try {
    platform::CheckPrivateFolder(folder.get(), spool);
  } catch (const std::exception&) {
    return false;
  }
  // A copier stuck on a share that hangs holds the lock for good: the copiers
  // after it end at once instead of piling up behind it.
  if (::flock(folder.get(), LOCK_EX | LOCK_NB) != 0) return false;
  bool complete = true;
  for (const std::string& name : RecordNames(folder.get())) {
    ::alarm(kFileSeconds);
    // A version the share holds already is not read again.
    const std::optional<struct stat> seen = LookAt(folder.get(), name);
    if (!seen || InShare(share, name, *seen)) continue;
    const std::optional<SpoolRecord> record = ReadRecord(folder.get(), name);
    if (!record) continue;
    try {
      platform::WriteCopy(share, name, record->bytes, record->info.st_mtim);
    } catch (const std::exception&) {
      complete = false;  // stays in the spool for the next pass
    }
  }
  ::alarm(0);
  return complete;
}
