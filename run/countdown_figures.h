#pragma once
// The arithmetic of the countdown, without a window.
#include <cstdint>
#include <string>

namespace test_ {

inline constexpr std::int32_t kSecondsPerDay = 86400;

// Seconds from one time-of-day reading to a later one. A difference below minus
// half a day means midnight fell in between and gets a day added; a smaller
// negative one is a clock set back and stands.
std::int32_t SecondsBetween(std::int32_t earlier, std::int32_t later);

// Test time used: what was used before this program start and the seconds
// since the countdown started in it.
std::int32_t UsedSeconds(std::int32_t usedBefore, std::int32_t sinceStart);

struct TimeLeft {
  std::int32_t min;
  std::int32_t sec;
};

// Whole minutes and the seconds part left of timeLimit minutes after elapsed
// seconds; both turn negative once the time is over, and grow past the limit
// when elapsed is negative.
TimeLeft RemainingTime(std::int32_t timeLimit, std::int32_t elapsed);

// The time is used up: elapsed reaches the limit, also when a pass missed the
// second of 0:00 or the limit is negative.
bool TimeIsUp(std::int32_t timeLimit, std::int32_t elapsed);

// Label2's text: "До конца теста " with the time left; the colon shows on odd
// seconds only, seconds below 10 get a leading zero. UTF-8.
std::string CountdownText(std::int32_t remainMin, std::int32_t remainSec);

}  // namespace test_
