#include "records/file_name.h"

#include <algorithm>
#include <string_view>

namespace records {

std::string SafeFileNamePart(const std::string& utf8) {
  std::string safe;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    const bool refused = byte < 0x20 || byte == 0x7f ||
                         std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
    safe += refused || (safe.empty() && c == '.') ? '_' : c;
  }
  // Windows drops trailing dots and blanks, which would make two names one.
  while (!safe.empty() && (safe.back() == '.' || safe.back() == ' ')) safe.pop_back();
  // Keeps the name within the 255 bytes of a file name without cutting a letter.
  if (safe.size() > 48) {
    std::size_t cut = 48;
    while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xC0) == 0x80) --cut;
    safe.resize(cut);
  }
  return safe.empty() ? "_" : safe;
}

std::string RecordFileName(const std::string& fileTime, const Record& record) {
  return SafeFileNamePart(fileTime) + "_" + SafeFileNamePart(record.station) + "_" +
         SafeFileNamePart(record.surname) + "_" + SafeFileNamePart(record.group) + "_" +
         SafeFileNamePart(record.id) + ".json";
}

std::string OwnFileName(const Record& record) {
  std::string time = record.started.substr(0, 19);
  std::replace(time.begin(), time.end(), 'T', '_');
  std::replace(time.begin(), time.end(), ':', '-');
  return RecordFileName(time, record);
}

}  // namespace records
