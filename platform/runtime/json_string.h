#pragma once
#include <string>
#include <string_view>

namespace platform {

// A JSON string literal for UTF-8 text.
std::string JsonString(std::string_view utf8);

}  // namespace platform
