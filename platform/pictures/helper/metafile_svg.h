#pragma once
// The two metafile converters, kept apart from Qt (libwmf's headers define
// macros that clash with Qt's). Both run in the picture helper and return the
// SVG, or nothing when the library fails. Each may read its input up to its end
// and change it.
#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// libwmf's SVG device; a placeable metafile is drawn within its frame.
std::optional<std::string> WmfToSvg(char* data, std::size_t size);

// libemf2svg.
std::optional<std::string> EmfToSvg(char* data, std::size_t size);

}  // namespace platform
