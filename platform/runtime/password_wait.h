#pragma once
// The wait after wrong passwords in the operator's own dialogs: each wrong
// one doubles the time before the next is checked, so that guessing a short
// password takes days instead of minutes.
#include <cstdint>
#include <string>

namespace platform {

inline constexpr int kLongestWaitSeconds = 30;

// Seconds the next try waits after this many wrong passwords in a row:
// none, then 1, 2, 4, 8, 16, and 30 from the sixth on.
int SecondsAfterRefusals(int refusals);

// The line the dialog shows while the next try waits.
std::string NextTryText(int seconds);

// Wrong passwords of one dialog in a row, kept across its openings so that
// cancelling it gains nothing. Times are milliseconds of the day.
class PasswordWait {
 public:
  void Refused(std::int64_t now);
  // The right password ends the row.
  void Accepted();
  // Whole seconds, rounded up, before a password is checked again; 0 when it
  // is checked at once. A clock set back, or a wait that spans midnight,
  // never makes it longer than the wait itself.
  int SecondsLeft(std::int64_t now) const;

 private:
  int refusals_ = 0;
  std::int64_t lastRefused_ = 0;
};

}  // namespace platform
