#pragma once
// The time left as a record gives it: the countdown's minutes and seconds as
// "m:ss".
#include <cstdint>
#include <optional>
#include <string>

namespace records {

// The seconds with two digits; past the limit the countdown's parts are
// negative and written as they are.
std::string TimeLeftText(std::int32_t remainMin, std::int32_t remainSec);

// In seconds; a time that has run out (negative parts) is none left. Nothing
// when the text cannot be read.
std::optional<long> SecondsLeft(const std::string& text);

}  // namespace records
