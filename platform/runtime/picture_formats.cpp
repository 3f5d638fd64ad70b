/*
 * Picks a picture format from the text of a path, with kPictureExtensions as the one table behind
 * both the lookup and the list for people.
 */
#include "platform/runtime/picture_formats.h"

namespace platform {

std::string_view ExtensionOf(std::string_view path) {
  const std::size_t name = path.find_last_of("\\/");
  const std::size_t dot = path.find_last_of('.');
  // A dot before the last separator belongs to a folder: "a.b/c" has them at 1 and 3, so it has no
  // extension.
  if (dot == std::string_view::npos || (name != std::string_view::npos && dot < name)) return {};
  return path.substr(dot + 1);
}

std::optional<PictureFormat> PictureFormatOfExtension(std::string_view extension) {
  // Folds only A to Z, whatever the locale. The table's side is not folded, so its entries must be
  // lower case.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (const PictureExtension& known : kPictureExtensions) {
    if (known.extension.size() != extension.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < extension.size() && same; ++i) same = lower(extension[i]) == known.extension[i];
    if (same) return known.format;
  }
  return std::nullopt;
}

std::string PictureExtensionList() {
  std::string list;
  for (const PictureExtension& known : kPictureExtensions) {
    if (!list.empty()) list += ", ";
    list += known.extension;
  }
  return list;
}

}  // namespace platform
