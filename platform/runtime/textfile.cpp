/*
 * Reads a text held whole in memory, line by line or number by number, from one position that
 * moves forward. Lines end at a CR, with or without an LF after it, and the text ends at the first
 * byte 26 or at the end of the bytes. ReadLine and ReadNumber both leave the position at the start
 * of a line, so they can be mixed.
 */
#include "platform/runtime/textfile.h"

#include <cstring>
#include <filesystem>

#include "platform/runtime/errors.h"

namespace platform {
namespace {

constexpr char kCR = 13;
constexpr char kLF = 10;
constexpr char kEOF = 26;
constexpr std::size_t kMaxToken = 32;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string ReadError(int code) {
  const char* text = code != 0 ? std::strerror(code) : nullptr;
  if (text != nullptr && *text != '\0') return text;
  return "I/O error " + std::to_string(code);
}

// The token must not be empty; ReadNumber sees to that by stopping on a non-blank character first.
bool ParseDecimal(std::string_view token, std::int32_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (token[0] == '+' || token[0] == '-') {
    negative = token[0] == '-';
    i = 1;
  }
  if (i == token.size()) return false;
  std::int64_t magnitude = 0;
  for (; i < token.size(); ++i) {
    if (token[i] < '0' || token[i] > '9') return false;
    magnitude = magnitude * 10 + (token[i] - '0');
    // Checked at each digit, so the 64-bit sum cannot overflow however long the token is. The
    // bound is one above the largest positive value to let -2147483648 through; 2147483648 without
    // a minus is turned down below.
    if (magnitude > 2147483648LL) return false;
  }
  if (!negative && magnitude > 2147483647LL) return false;
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

bool ParseHex(std::string_view digits, std::int32_t& value) {
  if (digits.empty() || digits.size() > 8) return false;
  std::uint32_t bits = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else return false;
    bits = (bits << 4) | static_cast<std::uint32_t>(d);
  }
  // The digits are a bit pattern, not a magnitude: $FFFFFFFF gives -1.
  value = static_cast<std::int32_t>(bits);
  return true;
}

}  // namespace

TextFile::TextFile(std::string bytes) : bytes_(std::move(bytes)) {
  const auto stop = bytes_.find(kEOF);
  end_ = stop == std::string::npos ? bytes_.size() : stop;
}

FileContents ReadTestFile(const std::string& path) { return ReadRegularFile(path, kMaxTestFileSize); }

std::optional<TextFile> TextFile::TryOpen(const std::string& path) {
  FileContents contents = ReadTestFile(path);
  switch (contents.outcome) {
    case FileContents::Read:
      return TextFile(std::move(contents.bytes));
    case FileContents::TooLarge:
    {
      const std::string name = std::filesystem::path(path).filename().string();
      const std::string limit = SizeText(kMaxTestFileSize);
      throw EInOutError("Тест не загружен: файл " + name + " больше " + limit);
    }
    case FileContents::ReadFailed:
      throw EInOutError(ReadError(contents.error));
    // A file that is missing, cannot be opened or is not regular gives nothing, while one too
    // large or failing midway throws.
    default:
      return std::nullopt;
  }
}

bool TextFile::AtEnd() const { return pos_ >= end_; }

bool TextFile::OnlyBlanksLeft() const {
  for (std::size_t i = pos_; i < end_; ++i)
    if (!IsBlank(bytes_[i])) return false;
  return true;
}

// Tells a text whose lines end in LF alone, which ReadLine would return as a single line.
bool TextFile::LfOnly() const {
  std::string_view text(bytes_.data(), end_);
  return text.find(kCR) == std::string_view::npos && text.find(kLF) != std::string_view::npos;
}

void TextFile::SkipLineEnd() {
  // Called with pos_ on a CR.
  ++pos_;
  ++line_;
  if (pos_ < end_ && bytes_[pos_] == kLF) ++pos_;
}

std::string TextFile::ReadLine() { return std::string(ReadLineView()); }

// The view points into bytes_, so it must not outlive this object. At the end it is empty, just
// like a blank line; AtEnd tells the two apart.
std::string_view TextFile::ReadLineView() {
  const std::size_t start = pos_;
  const void* cr = std::memchr(bytes_.data() + pos_, kCR, end_ - pos_);
  pos_ = cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - bytes_.data()) : end_;
  const std::string_view line(bytes_.data() + start, pos_ - start);
  if (pos_ < end_) SkipLineEnd();
  return line;
}

std::int32_t TextFile::ReadNumber() {
  while (pos_ < end_ && IsBlank(bytes_[pos_])) {
    if (bytes_[pos_] == kCR) SkipLineEnd();
    else ++pos_;
  }
  // Blank lines are skipped in search of a number, and running out of text gives 0 instead of an
  // error.
  if (pos_ >= end_) return 0;
  const std::size_t start = pos_;
  while (pos_ < end_ && !IsBlank(bytes_[pos_]) && pos_ - start < kMaxToken) ++pos_;
  const std::string_view token(bytes_.data() + start, pos_ - start);
  std::int32_t value = 0;
  const bool ok = token[0] == '$' ? ParseHex(token.substr(1), value) : ParseDecimal(token, value);
  if (!ok) throw EInOutError("Invalid numeric input");
  while (pos_ < end_ && bytes_[pos_] != kCR) ++pos_;
  // Whatever follows the number on its line is dropped: "12 abc" gives 12, and the next read
  // starts on the following line.
  if (pos_ < end_) SkipLineEnd();
  return value;
}

}  // namespace platform
