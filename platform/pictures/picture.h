#pragma once
// Picture files for the image controls: the decoder is chosen by the extension
// (bmp, ico, jpg, jpeg, wmf, emf in any letter case) before the file is opened.
// Internal to the platform layer.
#include <QImage>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/descriptor.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/picture_formats.h"

namespace platform {

struct LoadedPicture {
  QImage image;     // the size the box needs: smaller than width x height for a large picture
  int width = 0;    // the picture's own size
  int height = 0;
};

// A picture whose path, or a symbolic link on it, leads out of the test's
// folder: missing to the program; kvarel-check tells its author why.
struct EPictureOutsideFolder : EPictureOpenError {
  using EPictureOpenError::EPictureOpenError;
};

// Loads the file that path names ("\" separates folders; where the exact name
// is missing, each part of the path is matched regardless of letter case). A
// relative path is opened beneath the current folder, the test's, and nothing
// on it may lead out; an absolute one (never the program's own, which it
// refuses before) as it stands. The picture is decoded by the picture helper,
// in a process of its own and under its limits, at the size DrawingSize gives
// for the box hint (none: at most kUnboxedSide on a side).
// Throws EPictureOpenError (missing, no access, EPictureOutsideFolder) or
// EPictureFormatError (unknown extension, damaged content, over the limits).
LoadedPicture LoadPictureFile(const std::string& path, int hintWidth = 0, int hintHeight = 0);

// What tells one content of a picture file from another: a picture read ahead
// is shown only while its file still answers to the same stamp.
struct PictureFileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  friend bool operator==(const PictureFileStamp&, const PictureFileStamp&) = default;
};

// A picture file opened as LoadPictureFile opens it, not yet read.
struct OpenedPicture {
  PictureFormat format;
  Descriptor file;
  PictureFileStamp stamp;
};

// LoadPictureFile in its two steps, with its errors: the file opened, then
// read and decoded by the helper.
OpenedPicture OpenPictureFile(const std::string& path);
LoadedPicture DecodePictureFile(const std::string& path, const OpenedPicture& opened, int hintWidth, int hintHeight);

// The stamp of the file that path names now; none when it cannot be opened as
// a picture file.
std::optional<PictureFileStamp> PictureFileStampOf(const std::string& path);

// The same on bytes already in memory; extension without the dot.
LoadedPicture LoadPictureBytes(std::string_view extension, std::string_view bytes,
                               int hintWidth = 0, int hintHeight = 0);

// The picture that path names, its bytes already in memory (a sealed test's):
// decoded by the format its extension names, refused in LoadPictureFile's words.
LoadedPicture LoadNamedPictureBytes(const std::string& path, std::string_view bytes, int hintWidth = 0,
                                    int hintHeight = 0);

}  // namespace platform
