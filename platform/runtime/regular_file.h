#pragma once
// Whole files whose names come from outside. Such a name may stand for a
// folder, a named pipe, a device or a link to one of them: only a regular file
// is read, only up to a limit, and nothing here waits for a writer.
#include <cstdint>
#include <string>

namespace platform {

struct FileContents {
  enum Outcome { Read, Missing, CannotOpen, NotRegular, TooLarge, ReadFailed, NotRootOnly };
  Outcome outcome = Missing;
  std::string bytes;       // the whole file, when Read
  int error = 0;           // errno, for CannotOpen and ReadFailed
  unsigned fileType = 0;   // S_IFMT bits, for NotRegular
  std::string changedBy;   // for NotRootOnly: who else may change the file or a folder above it (Russian)
};

// Missing only when nothing at all bears the name: a link that leads nowhere
// is there, and cannot be opened.
FileContents ReadRegularFile(const std::string& path, std::uint64_t limit);

// As ReadRegularFile, for a file that decides what others may do: it is read
// only when no one but root can change it. The file and every folder from /
// down to it must belong to root and let neither their group nor others
// write; a sticky bit does not help, since anyone may still add a file there.
// Each step is taken without following a link: a link found on the way is
// walked in its turn, so where it leads is held to the same rule. NotRootOnly
// when a step fails the rule; Missing only when nothing bears the name.
FileContents ReadRootOnlyFile(const std::string& path, std::uint64_t limit);

// Why the file was not read, in Russian, to follow a colon: "нет права на чтение".
std::string WhyNotRead(const FileContents& file, std::uint64_t limit);

// "64 МБ", "64 КБ" or a count of bytes.
std::string SizeText(std::uint64_t bytes);

// Replaces the file at path by one holding contents, durably and readable by
// everyone (kReadableFiles), making the missing folders above it. Refuses a
// link or anything but a regular file at path. Throws EWriteError, whose
// Russian text says why.
void ReplaceRegularFile(const std::string& path, const std::string& contents);

}  // namespace platform
