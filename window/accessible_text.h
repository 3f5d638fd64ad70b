#pragma once
// What a screen reader says for a text that a label shows.
#include <string>
#include <string_view>

namespace test_ {

// The text as drawn: "&" marks taken out ("&&" stays one "&"), and the line
// breaks (character 13) read as blanks, the one at the very end dropped.
std::string AccessibleText(std::string_view labelText);

}  // namespace test_
