#pragma once
// Files that must survive a power cut: written beside their final name, synced,
// renamed over it and the folder synced, so a reader finds the old version or
// the new one, never a torn file. Records and settings alike are written here.
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/runtime/errors.h"

namespace platform {

// A file or folder that could not be written; the text says why, in Russian.
struct EWriteError : Exception {
  using Exception::Exception;
};

// Who may use a written file and the folders made for it, whatever the umask.
struct FileModes {
  mode_t file;
  mode_t folder;
  // Refuses a link or anything but a regular file where the file goes, so
  // that a link someone made there is not silently replaced.
  bool refuseLink;
};

// Records: the account's own.
inline constexpr FileModes kPrivateFiles{0600, 0700, false};
// Settings and tests: read by every account.
inline constexpr FileModes kReadableFiles{0644, 0755, true};

// Creates the folder and its missing parents, new ones with modes.folder.
void MakeFolders(const std::string& folder, const FileModes& modes);

// Creates the folder and its missing parents, new ones private. Refuses a
// folder that another account owns or may write to: what is read back from
// it must be the program's own.
void MakePrivateFolder(const std::string& folder);

// Throws unless fd, the open folder, is this account's and no one else's to
// write to.
void CheckPrivateFolder(int fd, const std::string& folder);

// The start of the hidden name a file is written under before it is renamed
// over its own; mkostemp adds six letters and digits.
inline constexpr std::string_view kTemporaryPrefix = ".kvarel-";

// Replaces path with bytes atomically and durably, the file with modes.file.
// The folder must be there already.
void WriteFileDurably(const std::string& path, std::string_view bytes,
                      const FileModes& modes = kPrivateFiles, std::string_view temporaryPrefix = kTemporaryPrefix);

// Hands its argument the bytes a piece at a time.
using ByteProducer = std::function<void(const std::function<void(std::string_view)>& put)>;

// The same, the bytes made while they are written: a file too large to be
// held whole in memory.
void WriteFileDurably(const std::string& path, const ByteProducer& produce,
                      const FileModes& modes = kPrivateFiles, std::string_view temporaryPrefix = kTemporaryPrefix);

// Removes from the open folder what a write under temporaryPrefix left when
// it was killed: regular files of this account named the prefix and six
// letters or digits, and nothing else. Called where no such write runs.
void RemoveTemporaries(int folder, std::string_view temporaryPrefix = kTemporaryPrefix);

}  // namespace platform
