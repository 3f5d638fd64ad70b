/*
 * Text helpers shared by the bank readers and the report. DecodeInput brings a file's bytes to
 * UTF-8 first; the others work on text already in UTF-8 and cut it only at ASCII characters, so no
 * multi-byte letter is split.
 */
#include "question.h"

#include <QString>

#include "platform/runtime/codepage.h"

namespace import {
namespace {

// Enough of a question's beginning to find it in the bank.
constexpr int kLabelWords = 6;

}  // namespace

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

std::string CategoryPath(std::string_view text) {
  std::string path = Trimmed(text);
  // "$course$/top/A" loses its first nine characters and becomes "top/A", from which the step
  // below makes "A".
  if (path.starts_with("$") && path.find("$/", 1) != std::string::npos) path.erase(0, path.find("$/", 1) + 2);
  if (path == "top") return "";
  if (path.starts_with("top/")) path.erase(0, 4);
  return path;
}

std::string QuestionLabel(const SourceQuestion& question) {
  return question.name.empty() ? FirstWords(question.text) : question.name;
}

std::string FirstWords(std::string_view text) {
  std::string label;
  int words = 0;
  // Starting as if after a blank counts the first word and drops leading blanks; runs of blanks
  // shrink to one space.
  bool blank = true;
  for (char c : text) {
    const bool isBlank = c == ' ' || c == '\n' || c == '\t';
    if (!isBlank && blank && ++words > kLabelWords) return label + "…";
    if (!isBlank) label += c;
    else if (!blank) label += ' ';
    blank = isBlank;
  }
  while (!label.empty() && label.back() == ' ') label.pop_back();
  return label;
}

std::string DecodeInput(std::string_view bytes) {
  const auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  if (starts("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
  // Notepad's "Unicode": UTF-16 with its mark.
  if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
    const bool little = bytes[0] == '\xFF';
    std::u16string units;
    // Units are read in pairs, and an odd last byte is ignored. In little-endian order 1F 04 gives
    // 0x041F.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      const auto lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
      const auto hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
      units += static_cast<char16_t>(hi << 8 | lo);
    }
    return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size())).toStdString();
  }
  // The first byte above ASCII decides for the whole text; pure ASCII reads the same in both
  // encodings and is returned as it is.
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return platform::LooksLikeUtf8(bytes) ? std::string(bytes) : platform::AnsiToUtf8(bytes);
  return std::string(bytes);
}

}  // namespace import
