#pragma once
// Reading a test file the way the format defines it: CR ends a line (an LF right
// after it belongs to the line end, any other LF is an ordinary character),
// character 26 ends the file wherever it stands, and numbers are read as tokens
// after characters 0 to 32. Bytes are returned unchanged.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/regular_file.h"

namespace platform {

// Far above any real test; a larger file would only cost memory and time.
inline constexpr std::uint64_t kMaxTestFileSize = 64u << 20;

// The bytes of a test file: a regular file of at most kMaxTestFileSize bytes,
// opened without waiting (a named pipe does not block).
FileContents ReadTestFile(const std::string& path);

class TextFile {
 public:
  // The whole file is read at once; the handle is closed before this returns.
  // Nothing when the file cannot be opened or is no regular file; EInOutError
  // when it is larger than kMaxTestFileSize or a read fails.
  static std::optional<TextFile> TryOpen(const std::string& path);
  explicit TextFile(std::string bytes);

  // The characters up to the next CR or the end; moves past the CR and an LF
  // right after it. At the end it yields an empty line and stays there.
  std::string ReadLine();
  // The same, as a view into the file's bytes (valid while the file lives).
  std::string_view ReadLineView();
  // One integer as a number line holds it, then past the end of that line.
  // 0 at the end of the file; EInOutError("Invalid numeric input") otherwise.
  std::int32_t ReadNumber();
  // No character left, or the next one is character 26.
  bool AtEnd() const;
  // Nothing but characters 0 to 32 is left before the end.
  bool OnlyBlanksLeft() const;

  // The whole file as read, character 26 and what follows it included.
  std::string_view Bytes() const { return bytes_; }
  // Characters left before the end.
  std::size_t Remaining() const { return end_ - pos_; }
  // 1-based number of the line that the next read starts on.
  int LineNumber() const { return line_; }
  // The file holds LF characters but not a single CR.
  bool LfOnly() const;

 private:
  void SkipLineEnd();

  std::string bytes_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;  // first character 26, or the size
  int line_ = 1;
};

}  // namespace platform
