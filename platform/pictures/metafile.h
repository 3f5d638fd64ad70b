#pragma once
// Windows metafiles: libwmf (WMF) and libemf2svg (EMF) turn them into SVG in a
// child process, since both libraries trust their input; QtSvg then draws the
// SVG at the metafile's own size. Internal to the platform layer.
#include <string_view>

#include "platform/pictures/picture.h"

namespace platform {

// Both throw EPictureFormatError.
LoadedPicture DecodeWmf(std::string_view bytes);
LoadedPicture DecodeEmf(std::string_view bytes);

}  // namespace platform
