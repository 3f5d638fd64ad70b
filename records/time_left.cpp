/*
 * Adds up the minutes given and turns the time left into text and back. SecondsLeft takes the form
 * TimeLeftText writes, minus signs included, but a negative part comes back as 0.
 */
#include "records/time_left.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

namespace records {

std::int32_t GivenMinutes(std::int32_t timeLimit, std::int32_t extraMinutes) {
  // Summed in 64 bits, so 2147483647 + 1 is held at 2147483647 instead of overflowing.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{timeLimit} + extraMinutes,
                                                            std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

std::string TimeLeftText(std::int32_t remainMin, std::int32_t remainSec) {
  char text[32];
  std::snprintf(text, sizeof text, remainSec >= 0 ? "%d:%02d" : "%d:%d", remainMin, remainSec);
  return text;
}

std::optional<long> SecondsLeft(const std::string& text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  long minutes = 0, seconds = 0;
  const char* end = text.data() + text.size();
  const auto m = std::from_chars(text.data(), text.data() + colon, minutes);
  const auto s = std::from_chars(text.data() + colon + 1, end, seconds);
  // Each part must be a number to its very end: "5:", "5:07x" and "5:60" give nothing. The cap on
  // minutes keeps the product below within a 32-bit long.
  if (m.ec != std::errc() || m.ptr != text.data() + colon || s.ec != std::errc() || s.ptr != end ||
      seconds >= 60 || minutes > 1000000)
    return std::nullopt;
  // Past the limit the countdown's parts turn negative: none is left.
  if (minutes < 0 || seconds < 0) return 0L;
  return minutes * 60 + seconds;
}

}  // namespace records
