#include "run/countdown_figures.h"

#include <algorithm>
#include <limits>

namespace test_ {

std::int32_t SecondsBetween(std::int32_t earlier, std::int32_t later) {
  const std::int32_t difference = later - earlier;
  return difference < -kSecondsPerDay / 2 ? difference + kSecondsPerDay : difference;
}

namespace {

std::int32_t Held(std::int64_t n) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(n, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::int32_t UsedSeconds(std::int32_t usedBefore, std::int32_t sinceStart) {
  return Held(std::int64_t{usedBefore} + sinceStart);
}

// Worked in 64 bits: a limit of any 32-bit value times 60 must not overflow.
// The minutes begun are counted off, so that a clock set back (elapsed below 0)
// adds its seconds to the time left instead of taking a minute away.
TimeLeft RemainingTime(std::int32_t timeLimit, std::int32_t elapsed) {
  const std::int64_t sec = (std::int64_t{timeLimit} * 60 - elapsed) % 60;
  const std::int64_t minutesBegun = elapsed / 60 + (elapsed % 60 > 0 ? 1 : 0);
  const std::int64_t min = std::int64_t{timeLimit} - minutesBegun;
  return {static_cast<std::int32_t>(min), static_cast<std::int32_t>(sec)};
}

bool TimeIsUp(std::int32_t timeLimit, std::int32_t elapsed) {
  return elapsed >= std::int64_t{timeLimit} * 60;
}

std::string CountdownText(std::int32_t remainMin, std::int32_t remainSec) {
  const bool odd = (remainSec & 1) != 0;
  const char* separator = remainSec > 9 ? (odd ? ":" : " ") : (odd ? ":0" : " 0");
  return "До конца теста " + std::to_string(remainMin) + separator + std::to_string(remainSec);
}

}  // namespace test_
