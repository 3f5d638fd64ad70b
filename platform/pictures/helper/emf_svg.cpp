/*
 * Converts an EMF metafile in memory to SVG text through libemf2svg, giving nothing when the
 * conversion fails or yields no text.
 */
#include <emf2svg.h>

#include <cstdlib>
#include <memory>

#include "platform/pictures/helper/metafile_svg.h"

namespace platform {

std::optional<std::string> EmfToSvg(char* data, std::size_t size) {
  char noNamespace[] = "";
  generatorOptions options{};
  options.nameSpace = noNamespace;
  options.svgDelimiter = true;
  char* text = nullptr;
  std::size_t length = 0;
  const int converted = emf2svg(data, size, &text, &length, &options);
  // Owns the C buffer before the checks, so every return frees it.
  const std::unique_ptr<char, decltype(&std::free)> owner(text, &std::free);
  if (!converted || text == nullptr || length == 0) return std::nullopt;
  return std::string(text, length);
}

}  // namespace platform
