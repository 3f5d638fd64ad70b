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

// Whether the share's copy under name leaves nothing to copy: it holds these
// very bytes, or a later version of the attempt, which another station that
// continued it wrote and this station's older one must not overwrite.
bool ShareHasIt(int share, const std::string& name, const std::string& bytes) {
  const std::optional<FolderRecord> there = ReadFolderRecord(share, name, false);
  if (!there) return false;
  if (there->bytes == bytes) return true;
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
  // Opened to reach names in it, never to list it: a drop box lets a station
  // add files but not read the folder, and an earlier copy is found by its
  // known name.
  const Descriptor shared(::open(share.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (shared.get() < 0) return false;
  bool complete = true;
  for (const std::string& name : RecordNames(folder.get())) {
    ::alarm(kFileSeconds);
    const std::optional<FolderRecord> record = ReadFolderRecord(folder.get(), name, true);
    if (!record || ShareHasIt(shared.get(), name, record->bytes)) continue;
    // The copy takes the share's own time of writing, never the station's:
    // a look at the share judges every copy's age by one clock.
    try {
      platform::WriteFileDurably(share + "/" + name, record->bytes);
    } catch (const std::exception&) {
      complete = false;  // stays in the spool for the next pass
    }
  }
  ::alarm(0);
  return complete;
}
