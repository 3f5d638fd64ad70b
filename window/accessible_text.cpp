#include "window/accessible_text.h"

namespace test_ {

std::string AccessibleText(std::string_view labelText) {
  if (!labelText.empty() && labelText.back() == '\r') labelText.remove_suffix(1);
  std::string spoken;
  for (std::size_t i = 0; i < labelText.size(); ++i) {
    char c = labelText[i];
    if (c == '&') {
      if (i + 1 == labelText.size()) break;
      c = labelText[++i];
    }
    spoken += c == '\r' ? ' ' : c;
  }
  return spoken;
}

}  // namespace test_
