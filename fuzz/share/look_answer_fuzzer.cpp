// The program's reading of a copier's answer to a look, on hostile bytes: it
// keeps within the answer's bounds, takes no name that leaves the folder, and
// what it took, written again, reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/share_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const records::LookAnswer answer = records::ReadLookAnswer(bytes);
  if (answer.records.size() > static_cast<std::size_t>(records::kLookRecords) || answer.skipped < 0 ||
      answer.unread < 0)
    __builtin_trap();
  std::size_t total = 0;
  std::string again;
  for (const records::FolderRecord& record : answer.records) {
    if (record.name.find('/') != std::string::npos || record.name.front() == '.') __builtin_trap();
    total += record.bytes.size();
    again += records::LookRecordEntry(record);
  }
  if (total > records::kLookAnswerBytes) __builtin_trap();
  if (!answer.complete) return 0;
  const records::LookAnswer read = records::ReadLookAnswer(again + records::LookEndEntry(answer.skipped, answer.unread));
  if (!read.complete || read.records.size() != answer.records.size() || read.skipped != answer.skipped) __builtin_trap();
  for (std::size_t i = 0; i < read.records.size(); ++i)
    if (read.records[i].name != answer.records[i].name || read.records[i].bytes != answer.records[i].bytes ||
        read.records[i].unchangedSeconds != answer.records[i].unchangedSeconds)
      __builtin_trap();
  return 0;
}
