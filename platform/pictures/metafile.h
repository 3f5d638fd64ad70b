#pragma once
// Windows metafiles, drawn by kvarel-picture-helper in a process of its own at
// the size the question box needs: libwmf and libemf2svg trust their input and
// copy a metafile's text into their SVG as it is. Internal to the platform
// layer.
#include <string>
#include <string_view>

#include "platform/pictures/picture.h"

namespace platform {

// width and height stay the metafile's own; the image is drawn at
// DrawingSize for the box. Both throw EPictureFormatError.
LoadedPicture DecodeWmf(std::string_view bytes, int hintWidth, int hintHeight);
LoadedPicture DecodeEmf(std::string_view bytes, int hintWidth, int hintHeight);

// The helper next to this program (a build), or where the install puts it
// beside the program's bin folder.
std::string PictureHelperPath();

}  // namespace platform
