#include "look.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>

#include "platform/runtime/descriptor.h"
#include "platform/runtime/share_protocol.h"
#include "platform/runtime/station.h"
#include "records/file_name.h"
#include "records/record_json.h"
#include "spool_record.h"

namespace {

using platform::Descriptor;

// A file written now: its modification time is the folder's clock, whatever
// the station's says. Nothing when it cannot be written there.
std::optional<std::time_t> FolderClock(int folder) {
  const Descriptor file(::openat(folder, ClockFileName().c_str(),
                                 O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
  struct stat info {};
  if (file.get() < 0 || ::write(file.get(), "\n", 1) != 1 || ::fstat(file.get(), &info) != 0 ||
      !S_ISREG(info.st_mode))
    return std::nullopt;
  return info.st_mtim.tv_sec;
}

// Each entry goes out whole at once: a copier stopped at the program's
// deadline has handed over what it found so far.
bool Say(const std::string& entry) {
  return std::fwrite(entry.data(), 1, entry.size(), stdout) == entry.size() && std::fflush(stdout) == 0;
}

}  // namespace

// The leading dot keeps it from passing IsRecordFileName, which wants digits or dashes first.
std::string ClockFileName() { return ".kvarel-clock-" + records::SafeFileNamePart(platform::HostName()); }

bool LookAtFolder(const std::string& folder, const std::string& testSha256, std::chrono::milliseconds time) {
  const auto stop = std::chrono::steady_clock::now() + time;
  const Descriptor open(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (open.get() < 0) return false;
  const std::optional<std::time_t> now = FolderClock(open.get());
  std::vector<std::string> names = RecordNames(open.get());
  // A name begins with the attempt's start: the latest attempts first, and
  // only a few hundred files opened in a folder of years.
  std::sort(names.begin(), names.end(), std::greater<>());
  int answered = 0, skipped = 0;
  std::size_t bytes = 0, opened = 0;
  for (; opened < names.size(); ++opened) {
    // The newest file is opened whatever the time: a folder listed slowly
    // still answers its latest attempt.
    if (opened == platform::kLookFiles || (opened > 0 && std::chrono::steady_clock::now() >= stop)) break;
    const std::string& name = names[opened];
    // Too large a file is passed over by its size, before a byte is read.
    const std::optional<FolderRecord> found = ReadFolderRecord(open.get(), name, false, now);
    std::string error;
    const std::optional<records::Record> record =
        found ? records::ReadRecord(found->bytes, error) : std::nullopt;
    if (!record) {
      ++skipped;
      continue;
    }
    // Finished ones too: a finished copy anywhere supersedes the unfinished ones.
    if (testSha256.empty() || record->testSha256 != testSha256) continue;
    if (answered == platform::kLookRecords || bytes + found->bytes.size() > platform::kLookAnswerBytes) {
      ++skipped;
      continue;
    }
    if (!Say(platform::LookRecordEntry(*found))) return false;
    ++answered;
    bytes += found->bytes.size();
  }
  return Say(platform::LookEndEntry(skipped, static_cast<int>(names.size() - opened)));
}
