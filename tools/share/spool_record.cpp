#include "spool_record.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/runtime/descriptor.h"

#include "records/record_json.h"

namespace {

bool AllOf(std::string_view text, bool (*allowed)(char)) {
  return !text.empty() && std::all_of(text.begin(), text.end(), allowed);
}

bool Digit(char c) { return c >= '0' && c <= '9'; }
bool DateCharacter(char c) { return Digit(c) || c == '-'; }
bool HexDigit(char c) { return Digit(c) || (c >= 'a' && c <= 'f'); }

// What a part of a record's name may hold once the program has made it safe.
bool SafeCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte != 0x7f && std::string_view("/\\:*?\"<>|").find(c) == std::string_view::npos;
}

// Cuts text at the first '_', giving what lies before it; false when there is none.
bool TakePart(std::string_view& text, std::string_view& part) {
  const std::size_t end = text.find('_');
  if (end == std::string_view::npos) return false;
  part = text.substr(0, end);
  text.remove_prefix(end + 1);
  return true;
}

}  // namespace

bool IsRecordFileName(std::string_view name) {
  constexpr std::string_view extension = ".json";
  if (name.size() > 255 || !name.ends_with(extension)) return false;
  name.remove_suffix(extension.size());
  const std::size_t idStart = name.rfind('_');
  if (idStart == std::string_view::npos) return false;
  const std::string_view id = name.substr(idStart + 1);
  std::string_view rest = name.substr(0, idStart);
  std::string_view date, time;
  if (id.size() != 8 || !AllOf(id, HexDigit) || !TakePart(rest, date) || !TakePart(rest, time))
    return false;
  // The clock may give any year, so the date is only digits and dashes.
  if (!AllOf(date, DateCharacter) || time.size() != 8 || time[2] != '-' || time[5] != '-' ||
      !AllOf(time, DateCharacter) || rest.empty())
    return false;
  // Station, surname and group may hold "_" themselves: only their sum is known.
  return std::count(rest.begin(), rest.end(), '_') >= 2 && rest.front() != '.' &&
         AllOf(rest, SafeCharacter);
}

bool IsRecordJson(std::string_view bytes) {
  return bytes.size() <= kMaxRecordFileBytes && records::NamesRecordFormat(bytes);
}

std::optional<FolderRecord> ReadFolderRecord(int folder, const std::string& name, bool ownOnly,
                                             std::optional<std::time_t> clock) {
  struct stat info {};
  const platform::Descriptor file(
      ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      (ownOnly && info.st_uid != ::geteuid()) || static_cast<std::size_t>(info.st_size) > kMaxRecordFileBytes)
    return std::nullopt;
  FolderRecord record{name, clock ? static_cast<long>(*clock - info.st_mtim.tv_sec) : -1, {}};
  // One byte more than a record may hold tells a file that grew meanwhile.
  record.bytes.resize(kMaxRecordFileBytes + 1);
  std::size_t used = 0;
  while (used < record.bytes.size()) {
    const ssize_t n = ::read(file.get(), record.bytes.data() + used, record.bytes.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  record.bytes.resize(used);
  if (used > kMaxRecordFileBytes || !IsRecordJson(record.bytes)) return std::nullopt;
  return record;
}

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
