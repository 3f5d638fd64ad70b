#pragma once
// The time of an attempt as a record gives it: the minutes it is given, and
// the time left, the countdown's minutes and seconds, as "m:ss".
#include <cstdint>
#include <optional>
#include <string>

namespace records {

// The minutes the countdown gives: the test's limit and the extra time, held
// within 32 bits. The dialog of interrupted attempts and the run count the
// same.
std::int32_t GivenMinutes(std::int32_t timeLimit, std::int32_t extraMinutes);

// The seconds with two digits; past the limit the countdown's parts are
// negative and written as they are.
std::string TimeLeftText(std::int32_t remainMin, std::int32_t remainSec);

// In seconds; a time that has run out (negative parts) is none left. Nothing
// when the text cannot be read.
std::optional<long> SecondsLeft(const std::string& text);

}  // namespace records
