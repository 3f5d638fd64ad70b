#pragma once
// Files that must survive a power cut: written beside their final name, synced,
// renamed over it and the folder synced, so a reader finds the old version or
// the new one, never a torn file.
#include <ctime>
#include <string>
#include <string_view>

#include "platform/runtime/errors.h"

namespace platform {

// A file or folder that could not be written; the text says why, in Russian.
struct EWriteError : Exception {
  using Exception::Exception;
};

// Creates the folder and its missing parents, new ones private (0700). Refuses
// a folder that another account owns or may write to: what is read back from
// it must be the program's own.
void MakePrivateFolder(const std::string& folder);

// Throws unless fd, the open folder, is this account's and no one else's to
// write to.
void CheckPrivateFolder(int fd, const std::string& folder);

// Replaces path with bytes atomically and durably; the file is private (0600).
void WriteFileDurably(const std::string& path, std::string_view bytes);

// Writes the bytes of a file into folder under name, atomically, with the
// file's modification time so that a later look can tell the copy is current.
void WriteCopy(const std::string& folder, const std::string& name, std::string_view bytes,
               const std::timespec& modified);

}  // namespace platform
