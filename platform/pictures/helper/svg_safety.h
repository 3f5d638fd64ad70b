#pragma once
// The converters' SVG rewritten so that drawing it reads nothing but itself:
// whatever a metafile's text slipped into it may name no file. Internal to the
// picture helper.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Keeps elements, their attributes and text. Leaves out document type
// declarations, processing instructions, comments, style sheets, scripts,
// foreign objects, xml:base, references other than to the document's own
// elements ("#id"), pictures other than embedded PNG, JPEG or BMP, and a use
// of an element that encloses it. Nothing when the SVG is no well-formed XML.
std::optional<std::string> SafeSvg(std::string_view svg);

}  // namespace platform
