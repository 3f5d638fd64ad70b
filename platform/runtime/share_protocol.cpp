#include "platform/runtime/share_protocol.h"

#include <charconv>

namespace platform {
namespace {

// Cuts the first word of line, and the space after it.
bool TakeWord(std::string_view& line, std::string_view& word) {
  const std::size_t end = line.find(' ');
  word = line.substr(0, end);
  line = end == std::string_view::npos ? std::string_view() : line.substr(end + 1);
  return !word.empty();
}

template <typename Number>
bool TakeNumber(std::string_view& text, Number& n) {
  std::string_view word;
  if (!TakeWord(text, word)) return false;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), n);
  return error == std::errc() && end == word.data() + word.size();
}

// A name the program may write under in its spool: one file of it, no path.
bool PlainFileName(std::string_view name) {
  return !name.empty() && name.size() <= 255 && name.front() != '.' && name.ends_with(".json") &&
         name.find_first_of(std::string_view("/\0\n", 3)) == std::string_view::npos;
}

// What a folder can hold: no more files than a file system can.
bool Count(int n) { return n >= 0 && n <= 1'000'000'000; }

}  // namespace

std::string LookRecordEntry(const FolderRecord& record) {
  return "record " + std::to_string(record.unchangedSeconds) + " " + std::to_string(record.bytes.size()) + " " +
         record.name + "\n" + record.bytes;
}

std::string LookEndEntry(int skipped, int unread) {
  return "skipped " + std::to_string(skipped) + " " + std::to_string(unread) + "\n";
}

LookAnswer ReadLookAnswer(std::string_view output) {
  LookAnswer answer;
  std::size_t answered = 0;
  while (!output.empty()) {
    const std::size_t end = output.find('\n');
    if (end == std::string_view::npos) break;
    std::string_view words = output.substr(0, end), tag;
    output.remove_prefix(end + 1);
    if (!TakeWord(words, tag)) break;
    if (tag == "skipped") {
      int skipped = 0, unread = 0;
      if (!TakeNumber(words, skipped) || !TakeNumber(words, unread) || !words.empty() || !Count(skipped) ||
          !Count(unread))
        break;
      answer.skipped += skipped;
      answer.unread = unread;
      answer.complete = output.empty();
      break;
    }
    long seconds = 0;
    std::size_t length = 0;
    if (tag != "record" || !TakeNumber(words, seconds) || !TakeNumber(words, length)) break;
    if (!PlainFileName(words) || length > kMaxRecordFileBytes || length > output.size()) break;
    // A copier answers within its bounds; more is passed over, and counted.
    if (answer.records.size() >= static_cast<std::size_t>(kLookRecords) || answered + length > kLookAnswerBytes) {
      ++answer.skipped;
    } else {
      answer.records.push_back({std::string(words), seconds, std::string(output.substr(0, length))});
      answered += length;
    }
    output.remove_prefix(length);
  }
  return answer;
}

}  // namespace platform
