#pragma once
// Whole files whose names come from outside. Such a name may stand for a
// folder, a named pipe, a device or a link to one of them: only a regular file
// is read, only up to a limit, and nothing here waits for a writer.
#include <cstdint>
#include <string>

namespace platform {

struct FileContents {
  enum Outcome { Read, Missing, CannotOpen, NotRegular, TooLarge, ReadFailed };
  Outcome outcome = Missing;
  std::string bytes;       // the whole file, when Read
  int error = 0;           // errno, for CannotOpen and ReadFailed
  unsigned fileType = 0;   // S_IFMT bits, for NotRegular
};

// Missing only when nothing at all bears the name: a link that leads nowhere
// is there, and cannot be opened.
FileContents ReadRegularFile(const std::string& path, std::uint64_t limit);

// Why the file was not read, in Russian, to follow a colon: "нет права на чтение".
std::string WhyNotRead(const FileContents& file, std::uint64_t limit);

// "64 МБ", "64 КБ" or a count of bytes.
std::string SizeText(std::uint64_t bytes);

// Replaces the file at path by one holding contents, readable by everyone
// (mode 0644 whatever the umask): a new file in the same folder, flushed to
// disk, then renamed over the old one, so a reader sees the old file or the
// new one, never a part. Folders it makes are 0755. Refuses a link or anything
// but a regular file at path. Throws Exception with a Russian text.
void ReplaceRegularFile(const std::string& path, const std::string& contents);

}  // namespace platform
