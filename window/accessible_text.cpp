/*
 * Builds the spoken form of a caption from its drawn characters.
 */
#include "window/accessible_text.h"

#include "platform/runtime/marks.h"

namespace test_ {

std::string AccessibleText(std::string_view labelText) {
  // Only one goes: a second break before it becomes a blank.
  if (!labelText.empty() && labelText.back() == '\r') labelText.remove_suffix(1);
  std::string spoken;
  platform::ForEachShownCharacter(labelText, [&](std::size_t i, bool) {
    spoken += labelText[i] == '\r' ? ' ' : labelText[i];
  });
  return spoken;
}

}  // namespace test_
