#include "share_pass.h"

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
#include "records/record_json.h"
#include "spool_record.h"

namespace {

using platform::Descriptor;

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

// The share holds a later version of the attempt: another station continued
// it, and this station's older copy must not overwrite what it wrote.
bool LaterInShare(const std::string& share, const std::string& name, const std::string& bytes) {
  const Descriptor folder(::open(share.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return false;
  const std::optional<FolderRecord> there = ReadFolderRecord(folder.get(), name, false);
  if (!there) return false;
  std::string error;
  const std::optional<records::Record> theirs = records::ReadRecord(there->bytes, error);
  const std::optional<records::Record> ours = records::ReadRecord(bytes, error);
  return theirs && ours && theirs->id == ours->id && theirs->version > ours->version;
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
    const std::optional<FolderRecord> record = ReadFolderRecord(folder.get(), name, true);
    if (!record || LaterInShare(share, name, record->bytes)) continue;
    try {
      platform::WriteCopy(share, name, record->bytes, record->info.st_mtim);
    } catch (const std::exception&) {
      complete = false;  // stays in the spool for the next pass
    }
  }
  ::alarm(0);
  return complete;
}
