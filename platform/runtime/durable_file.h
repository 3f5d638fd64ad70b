#pragma once
// Files that must survive a power cut: written beside their final name, synced,
// renamed over it and the folder synced, so a reader finds the old version or
// the new one, never a torn file.
#include <string>
#include <string_view>

#include "platform/runtime/errors.h"

namespace platform {

// A file or folder that could not be written; the text says why, in Russian.
struct EWriteError : Exception {
  using Exception::Exception;
};

// Creates the folder and its missing parents, new ones private (0700).
void MakePrivateFolder(const std::string& folder);

// Replaces path with bytes atomically and durably; the file is private (0600).
void WriteFileDurably(const std::string& path, std::string_view bytes);

// Copies a file into a folder under the same name, atomically, with the
// source's modification time so that a later look can tell it is current.
void CopyFileInto(const std::string& file, const std::string& folder);

}  // namespace platform
