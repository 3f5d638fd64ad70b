/*
 * Tells the local time of day from the system clock, or from a replacement held in one
 * function-local static; seconds are derived from milliseconds, so a replacement governs both.
 */
#include "platform/runtime/clock.h"

#include <chrono>
#include <ctime>
#include <utility>

namespace platform {
namespace {

std::function<std::int64_t()>& Override() {
  static std::function<std::int64_t()> clock;
  return clock;
}

std::int64_t SystemMillisecondsOfDay() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // Taken from the same instant as the seconds, so the two parts cannot fall on different sides of
  // a second.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  // 01:02:03 and 4 ms give 3723004. The value starts again at 0 at midnight, so a later reading
  // can be smaller.
  return (local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec) * 1000LL + ms;
}

}  // namespace

std::int64_t MillisecondsOfDay() {
  return Override() ? Override()() : SystemMillisecondsOfDay();
}

std::int32_t TimeOfDay() { return static_cast<std::int32_t>(MillisecondsOfDay() / 1000); }

void SetClockForTests(std::function<std::int64_t()> millisecondsOfDay) {
  Override() = std::move(millisecondsOfDay);
}

}  // namespace platform
