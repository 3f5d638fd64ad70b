#include "look.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

#include "platform/runtime/descriptor.h"
#include "platform/runtime/station.h"
#include "records/file_name.h"
#include "records/record_json.h"
#include "spool_record.h"

namespace {

using platform::Descriptor;

// A file written now: its modification time is the folder's clock, whatever
// the station's says. Nothing when it cannot be written there.
std::optional<struct timespec> FolderClock(int folder) {
  const Descriptor file(::openat(folder, ClockFileName().c_str(),
                                 O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
  struct stat info {};
  if (file.get() < 0 || ::write(file.get(), "\n", 1) != 1 || ::fstat(file.get(), &info) != 0 ||
      !S_ISREG(info.st_mode))
    return std::nullopt;
  return info.st_mtim;
}

}  // namespace

std::string ClockFileName() { return ".kvarel-clock-" + records::SafeFileNamePart(platform::HostName()); }

bool LookAtFolder(const std::string& folder, const std::string& testSha256) {
  const Descriptor open(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (open.get() < 0) return false;
  const std::optional<struct timespec> now = FolderClock(open.get());
  for (const std::string& name : RecordNames(open.get())) {
    const std::optional<FolderRecord> found = ReadFolderRecord(open.get(), name, false);
    if (!found) continue;
    std::string error;
    const std::optional<records::Record> record = records::ReadRecord(found->bytes, error);
    // Finished ones too: a finished copy anywhere supersedes the unfinished ones.
    if (!record || testSha256.empty() || record->testSha256 != testSha256) continue;
    const long unchanged = now ? static_cast<long>(now->tv_sec - found->info.st_mtim.tv_sec) : -1;
    std::printf("%s\n%ld\n%zu\n", name.c_str(), unchanged, found->bytes.size());
    std::fwrite(found->bytes.data(), 1, found->bytes.size(), stdout);
  }
  return std::fflush(stdout) == 0;
}
