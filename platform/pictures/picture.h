#pragma once
// Picture files for the image controls: the decoder is chosen by the extension
// (bmp, ico, jpg, jpeg, wmf, emf in any letter case) before the file is opened.
// Internal to the platform layer.
#include <QImage>
#include <string>
#include <string_view>

#include "platform/runtime/errors.h"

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

// The same on bytes already in memory; extension without the dot.
LoadedPicture LoadPictureBytes(std::string_view extension, std::string_view bytes,
                               int hintWidth = 0, int hintHeight = 0);

// The picture that path names, its bytes already in memory (a sealed test's):
// decoded by the format its extension names, refused in LoadPictureFile's words.
LoadedPicture LoadNamedPictureBytes(const std::string& path, std::string_view bytes, int hintWidth = 0,
                                    int hintHeight = 0);

}  // namespace platform
