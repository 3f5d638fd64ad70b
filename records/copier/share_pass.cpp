#include "records/copier/share_pass.h"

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
#include "platform/runtime/station.h"
#include "records/claims.h"
#include "records/copier/spool_record.h"
#include "records/file_name.h"
#include "records/record_json.h"

namespace {

using platform::Descriptor;

// This station's and account's own, so that a copier removes only what a
// copier of its own left on a share every station writes to.
const std::string& TemporaryPrefix() {
  static const std::string prefix =
      ".kvarel-copy-" + records::SafeFileNamePart(platform::HostName()) + "-" + std::to_string(::geteuid()) + "-";
  return prefix;
}

void Write(const std::string& path, const std::string& bytes) {
  platform::WriteFileDurably(path, bytes, platform::kPrivateFiles, TemporaryPrefix());
}

// Whether the claim file is there and another station's. One that cannot
// be read fences all the same.
bool TakenByAnother(int share, const std::string& claimName) {
  const Descriptor file(::openat(share, claimName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) return errno != ENOENT;
  char bytes[512];
  const ssize_t n = ::read(file.get(), bytes, sizeof bytes);
  if (n < 0) return true;
  return records::ReadClaimText(0, std::string(bytes, static_cast<std::size_t>(n))).station != platform::HostName();
}

// Copies one record of the spool, by the one rule of records/claims.h: a
// copy replaces the share's only on its own line of writes or under a higher
// claim, never a finished one; one that may not is kept beside it, as a fork.
void CopyRecord(int share, const std::string& folder, const std::string& name, const std::string& bytes) {
  std::string error;
  const std::optional<records::Record> ours = records::ReadRecord(bytes, error);
  records::ShareCopy there;
  const std::optional<FolderRecord> found = ReadFolderRecord(share, name, false);
  struct stat info {};
  there.exists = found || ::fstatat(share, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
  there.unreadable = !found && there.exists && S_ISREG(info.st_mode) &&
                     ::faccessat(share, name.c_str(), R_OK, AT_EACCESS) != 0 && errno == EACCES;
  // What an older program left, too old to be read, goes only where nothing is.
  if (!ours) {
    if (!there.exists) Write(folder + "/" + name, bytes);
    return;
  }
  there.sameBytes = found && found->bytes == bytes;
  if (found) there.record = records::ReadRecord(found->bytes, error);
  there.nextClaimExists = TakenByAnother(share, records::ClaimFileName(name, ours->claim + 1));
  const auto beside = [&](const std::string& forkName, const std::string& forkBytes) {
    const std::optional<FolderRecord> kept = ReadFolderRecord(share, forkName, false);
    if (!kept || kept->bytes != forkBytes) Write(folder + "/" + forkName, forkBytes);
  };
  switch (records::DecideCopy(*ours, there)) {
    case records::CopyStep::Nothing:
      return;
    case records::CopyStep::Beside:
      return beside(records::ForkFileName(name, *ours), bytes);
    case records::CopyStep::SaveThenWrite:
      beside(records::ForkFileName(name, *there.record), found->bytes);
      [[fallthrough]];
    case records::CopyStep::Write:
      // The copy takes the share's own time of writing, never the station's:
      // a look at the share judges every copy's age by one clock.
      Write(folder + "/" + name, bytes);
  }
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
  // Opened to reach names in it, never to list it: a drop box lets a station
  // add files but not read the folder, and an earlier copy is found by its
  // known name.
  const Descriptor shared(::open(share.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (shared.get() < 0) return false;
  // Under the lock no other copier of this spool writes: what is left was cut off.
  platform::RemoveTemporaries(shared.get(), TemporaryPrefix());
  bool complete = true;
  for (const std::string& name : RecordNames(folder.get())) {
    ::alarm(kFileSeconds);
    const std::optional<FolderRecord> record = ReadFolderRecord(folder.get(), name, true);
    if (!record) continue;
    try {
      CopyRecord(shared.get(), share, name, record->bytes);
    } catch (const std::exception&) {
      complete = false;  // stays in the spool for the next pass
    }
  }
  ::alarm(0);
  return complete;
}
