#pragma once
// Picture files for the image controls: the decoder is chosen by the extension
// (bmp, ico, jpg, jpeg, wmf, emf in any letter case) before the file is opened.
// Internal to the platform layer.
#include <QImage>
#include <string>
#include <string_view>

namespace platform {

struct LoadedPicture {
  QImage image;     // may be smaller than width x height (a JPEG decoded scaled)
  int width = 0;    // the picture's own size
  int height = 0;
};

// Loads the file that path names ("\" separates folders; where the exact name is
// missing, each part of the path is matched regardless of letter case). With a
// box hint, a large JPEG is decoded at the smallest scale whose result still
// covers the picture shrunk (never enlarged) into that box.
// Throws EPictureOpenError (missing, no access) or EPictureFormatError (unknown
// extension, damaged content, not enough memory).
LoadedPicture LoadPictureFile(const std::string& path, int hintWidth = 0, int hintHeight = 0);

// The same on bytes already in memory; extension without the dot.
LoadedPicture LoadPictureBytes(std::string_view extension, std::string_view bytes,
                               int hintWidth = 0, int hintHeight = 0);


}  // namespace platform
