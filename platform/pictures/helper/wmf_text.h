#pragma once
// Text of a WMF text record as it may stand in SVG: the 8-bit bytes read in
// the Windows code page of the font's character set, then escaped for XML.
// Internal to the picture helper.
#include <string>
#include <string_view>

namespace platform {

// UTF-8 with &, <, >, " and ' escaped; bytes the code page has no character
// for, and control characters, become U+FFFD.
std::string WmfTextForSvg(std::string_view bytes, int charset);

}  // namespace platform
