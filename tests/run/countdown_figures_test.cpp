/*
 * Checks the arithmetic of the countdown from seconds elapsed to the text on screen, table by
 * table, with no clock or window. SecondsBetween turns two times of day into elapsed seconds,
 * UsedSeconds adds those used before a continuation, and GivenMinutes adds extra minutes to the
 * limit. RemainingTime and TimeIsUp take that limit in minutes and the elapsed time in seconds,
 * and CountdownText words what is left. The extreme rows hold each step to 32-bit results without
 * overflow.
 */
#include "records/time_left.h"
#include "run/countdown_figures.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace test_;

TEST(RemainingTime, Table) {
  struct Case {
    const char* name;
    // Past zero the minutes round down while the seconds keep the sign of the remainder. At 1290
    // seconds of 1200 the difference is -90, giving -2 and -30, not -1 and -30.
    std::int32_t timeLimit, elapsed, min, sec;
  } cases[] = {
      {"start of a 20-minute test", 20, 0, 20, 0},
      {"one second in", 20, 1, 19, 59},
      {"seconds below ten", 20, 51, 19, 9},
      {"one whole minute", 20, 60, 19, 0},
      {"last second", 20, 1199, 0, 1},
      {"time up exactly", 20, 1200, 0, 0},
      {"one second over turns both negative", 20, 1201, -1, -1},
      {"a minute and a half over", 20, 1290, -2, -30},
      {"zero limit at the start", 0, 0, 0, 0},
      {"negative limit", -1, 0, -1, 0},
      {"largest limit does not overflow", std::numeric_limits<std::int32_t>::max(), 1,
       std::numeric_limits<std::int32_t>::max() - 1, 59},
      {"smallest limit does not overflow in the seconds", std::numeric_limits<std::int32_t>::min(), 0,
       std::numeric_limits<std::int32_t>::min(), 0},
      {"clock set back by one second gives it back", 20, -1, 20, 1},
      {"clock set back by two minutes gives them back", 20, -120, 22, 0},
      {"clock set back by a minute and a second", 20, -61, 21, 1},
  };
  for (const auto& c : cases) {
    const TimeLeft left = RemainingTime(c.timeLimit, c.elapsed);
    EXPECT_EQ(left.min, c.min) << c.name;
    EXPECT_EQ(left.sec, c.sec) << c.name;
  }
}

TEST(TimeIsUp, Table) {
  struct Case {
    const char* name;
    std::int32_t timeLimit, elapsed;
    // Up means elapsed has reached the limit times 60 or gone beyond it, so a tick that skips
    // second 1200 still ends the test. The largest limit times 60 does not fit in 32 bits and must
    // not wrap into a small number.
    bool up;
  } cases[] = {
      {"last second is not up", 20, 1199, false},
      {"the second of 0:00", 20, 1200, true},
      {"a missed second is still up", 20, 1203, true},
      {"zero limit at once", 0, 0, true},
      {"negative limit at once", -3, 0, true},
      {"largest limit never overflows into up", std::numeric_limits<std::int32_t>::max(), 86399, false},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeIsUp(c.timeLimit, c.elapsed), c.up) << c.name;
}

TEST(SecondsBetween, MidnightAddsADayAClockSetBackStands) {
  struct Case {
    const char* name;
    // Times are seconds since midnight. A difference below -43200 gains a day: 1 - 86399 = -86398
    // becomes 2. At exactly -43200 it stands as a clock set back, and one second further it turns
    // into 43199.
    std::int32_t earlier, later, seconds;
  } cases[] = {
      {"same day", 36000, 36065, 65},
      {"same second", 500, 500, 0},
      {"across midnight", 86399, 1, 2},
      {"start at midnight", 0, 2, 2},
      {"an hour across midnight", 84600, 1800, 3600},
      {"clock set back by one second", 36000, 35999, -1},
      {"clock set back by two minutes", 36000, 35880, -120},
      {"clock set back by half a day stands", 50000, 6800, -43200},
      {"just over half a day back is midnight", 50000, 6799, 43199},
  };
  for (const auto& c : cases) EXPECT_EQ(SecondsBetween(c.earlier, c.later), c.seconds) << c.name;
}

TEST(CountdownText, SeparatorBlinksAndPadsSeconds) {
  struct Case {
    const char* name;
    std::int32_t min, sec;
    // The parity of the seconds picks the separator: odd a colon, even a blank. Anything below ten
    // gets a zero in front, negatives included, hence "0-1". In C++ -1 % 2 is -1, so a test for a
    // remainder of 1 would miss negative odd seconds.
    std::string reads;
  } cases[] = {
      {"even zero: blank and zero", 20, 0, "До конца теста 20 00"},
      {"odd above nine: colon", 19, 59, "До конца теста 19:59"},
      {"odd nine: colon and zero", 19, 9, "До конца теста 19:09"},
      {"even eight: blank and zero", 19, 8, "До конца теста 19 08"},
      {"last second", 0, 1, "До конца теста 0:01"},
      {"even above nine: blank", 19, 58, "До конца теста 19 58"},
      {"ten seconds: no zero", 3, 10, "До конца теста 3 10"},
      {"negative odd seconds count as odd", -1, -1, "До конца теста -1:0-1"},
      {"negative even seconds count as even", -1, -2, "До конца теста -1 0-2"},
  };
  for (const auto& c : cases) EXPECT_EQ(CountdownText(c.min, c.sec), c.reads) << c.name;
}


// A continued attempt counts on from the time it had used; extra time adds to
// the limit; neither may overflow.
TEST(ContinuedCountdown, TimeUsedBeforeAndExtraMinutesAdd) {
  struct Case {
    const char* name;
    std::int32_t limit, extra, usedBefore, sinceStart;
    std::int32_t min, sec;
  } cases[] = {
      {"nothing before, nothing extra: as always", 20, 0, 0, 61, 18, 59},
      {"five minutes used before the station went down", 20, 0, 300, 1, 14, 59},
      {"ten minutes granted", 20, 10, 0, 0, 30, 0},
      {"both", 20, 10, 1200, 30, 9, 30},
      {"a limit at the largest stays the largest", 2147483647, 600, 0, 0, 2147483647, 0},
  };
  for (const auto& c : cases) {
    // In the row with both, 20 + 10 minutes are 1800 seconds, 1200 + 30 are used, and the 570 left
    // read 9:30.
    const TimeLeft left = RemainingTime(records::GivenMinutes(c.limit, c.extra), UsedSeconds(c.usedBefore, c.sinceStart));
    EXPECT_EQ(left.min, c.min) << c.name;
    EXPECT_EQ(left.sec, c.sec) << c.name;
  }
  // The plain sum would be 2147484000, which is past the largest 32-bit value, so the result stops
  // at that value.
  EXPECT_EQ(UsedSeconds(2147483000, 1000), 2147483647) << "held within 32 bits";
}

}  // namespace
