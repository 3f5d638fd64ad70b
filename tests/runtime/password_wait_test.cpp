// The wait after wrong passwords: how long, and what the clock makes of it.
#include "platform/runtime/password_wait.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace platform {
namespace {

// Times are in milliseconds, while the waits are told in whole seconds.
constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kDay = 24 * 3600 * kSecond;

// The wait is 2 to the power of n - 1 seconds, capped at 30: the fifth gives 16, the sixth would
// give 32 and is cut. A thousand refusals must not overflow the doubling.
TEST(PasswordWait, EachWrongPasswordDoublesTheWaitUpToHalfAMinute) {
  const struct {
    const char* name;
    int refusals;
    int seconds;
  } cases[] = {
      {"no wrong password waits nothing", 0, 0},
      {"the first waits a second", 1, 1},
      {"the second two", 2, 2},
      {"the third four", 3, 4},
      {"the fourth eight", 4, 8},
      {"the fifth sixteen", 5, 16},
      {"the sixth stops at thirty", 6, 30},
      {"the seventh stays at thirty", 7, 30},
      {"a thousand stay at thirty", 1000, 30},
  };
  for (const auto& c : cases) EXPECT_EQ(SecondsAfterRefusals(c.refusals), c.seconds) << c.name;
}

// The wait runs from the last refusal, and what is left is rounded up. Three refusals give 4
// seconds from noon + 3, so 3 remain at noon + 4. Over midnight, two give 2 seconds: from kDay -
// 200 to 300 is 500 ms, and the 1500 left count as 2.
TEST(PasswordWait, SecondsLeftFollowTheClock) {
  const std::int64_t noon = 12 * 3600 * kSecond;
  const struct {
    const char* name;
    std::vector<std::int64_t> refused;  // times of the wrong passwords
    std::int64_t now;
    int secondsLeft;
  } cases[] = {
      {"none refused", {}, noon, 0},
      {"at the moment of the first", {noon}, noon, 1},
      {"a part of a second counts as a second", {noon}, noon + 999, 1},
      {"the first is over after its second", {noon}, noon + kSecond, 0},
      {"the third waits from the third", {noon, noon + 1 * kSecond, noon + 3 * kSecond}, noon + 4 * kSecond, 3},
      {"the sixth waits thirty", {1, 2, 3, 4, 5, noon}, noon + 1, 30},
      {"a wait over midnight still runs", {kDay - 500, kDay - 200}, 300, 2},
      {"a wait over midnight ends", {kDay - 500, kDay - 200}, 1800, 0},
      {"a clock set back never waits longer", {noon, noon}, noon - kSecond, 0},
  };
  for (const auto& c : cases) {
    PasswordWait wait;
    for (const std::int64_t at : c.refused) wait.Refused(at);
    EXPECT_EQ(wait.SecondsLeft(c.now), c.secondsLeft) << c.name;
  }
}

TEST(PasswordWait, TheRightPasswordStartsTheRowAfresh) {
  PasswordWait wait;
  // Four refusals at one moment stand for 8 seconds; after Accepted the next one costs 1, not 16.
  for (int k = 0; k < 4; ++k) wait.Refused(0);
  wait.Accepted();
  EXPECT_EQ(wait.SecondsLeft(0), 0) << "the right one waits for nothing after it";
  wait.Refused(0);
  EXPECT_EQ(wait.SecondsLeft(0), 1);
}

}  // namespace
}  // namespace platform
