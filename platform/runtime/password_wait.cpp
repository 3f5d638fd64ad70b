#include "platform/runtime/password_wait.h"

#include <algorithm>

namespace platform {
namespace {

constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

}  // namespace

int SecondsAfterRefusals(int refusals) {
  if (refusals <= 0) return 0;
  // 2^5 = 32 is past the longest wait already; the shift stays small.
  return std::min(1 << std::min(refusals - 1, 5), kLongestWaitSeconds);
}

std::string NextTryText(int seconds) { return "Следующая попытка через " + std::to_string(seconds) + " с"; }

void PasswordWait::Refused(std::int64_t now) {
  // Past the longest wait, more refusals change nothing.
  if (SecondsAfterRefusals(refusals_) < kLongestWaitSeconds) ++refusals_;
  lastRefused_ = now;
}

void PasswordWait::Accepted() { refusals_ = 0; }

int PasswordWait::SecondsLeft(std::int64_t now) const {
  const std::int64_t wait = SecondsAfterRefusals(refusals_) * 1000LL;
  // Time of day wraps at midnight; a clock set back reads as most of a day gone.
  const std::int64_t since = ((now - lastRefused_) % kDayMs + kDayMs) % kDayMs;
  if (since >= wait) return 0;
  return static_cast<int>((wait - since + 999) / 1000);
}

}  // namespace platform
