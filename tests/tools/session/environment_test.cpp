// The exam's environment: whatever the account's own files set for the
// session, only the display's, the account's and the language's variables
// reach the program, and PATH is the system's.
#include "environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Each row passes a single variable, so the result shows what happens to that one alone, with no
// other entry to influence it.
TEST(ExamEnvironment, KeepsWhatTheDisplayAndTheAccountNeedAndNothingElse) {
  struct Row {
    const char* name;
    std::string entry;
    bool kept;
  };
  // Both the name and the value decide. LANG=ru_RU.UTF-8 is kept, while
  // LANG=../../home/exam/locale is dropped, because a locale given as a path would load files from
  // the account's own folder. An entry without an equals sign is dropped even though DISPLAY is a
  // permitted name.
  const Row rows[] = {
      {"the display", "DISPLAY=:0", true},
      {"the display's key", "XAUTHORITY=/run/user/1001/gdm/Xauthority", true},
      {"the home folder", "HOME=/home/exam", true},
      {"the user", "USER=exam", true},
      {"the login name", "LOGNAME=exam", true},
      {"the language", "LANG=ru_RU.UTF-8", true},
      {"the languages of messages", "LANGUAGE=ru:en", true},
      {"one part of the locale", "LC_TIME=ru_RU.UTF-8", true},
      {"the runtime folder", "XDG_RUNTIME_DIR=/run/user/1001", true},
      {"the session bus", "DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1001/bus", true},
      {"accessibility on", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1", true},
      {"a library loaded first", "LD_PRELOAD=/home/exam/.x.so", false},
      {"a library folder", "LD_LIBRARY_PATH=/home/exam/lib", false},
      {"the toolkit's plugins", "QT_PLUGIN_PATH=/home/exam/plugins", false},
      {"the toolkit's platform", "QT_QPA_PLATFORM=vnc", false},
      {"the toolkit's platform plugins", "QT_QPA_PLATFORM_PLUGIN_PATH=/home/exam/qpa", false},
      {"another settings folder", "XDG_CONFIG_DIRS=/home/exam/.config", false},
      {"another data folder", "XDG_DATA_HOME=/home/exam/elsewhere", false},
      {"another clock", "TZ=Pacific/Kiritimati", false},
      {"a locale read from a path", "LC_ALL=/home/exam/locale", false},
      {"a language read from a path", "LANG=../../home/exam/locale", false},
      {"character set converters", "GCONV_PATH=/home/exam/gconv", false},
      {"the fonts' configuration", "FONTCONFIG_FILE=/home/exam/fonts.conf", false},
      {"a Wayland display", "WAYLAND_DISPLAY=wayland-0", false},
      {"a name without a value", "DISPLAY", false},
  };
  for (const Row& row : rows) {
    const std::vector<std::string> kept = ExamEnvironment({row.entry});
    EXPECT_EQ(std::count(kept.begin(), kept.end(), row.entry), row.kept ? 1 : 0) << row.name;
    // PATH is added to every result, so a kept entry makes two and a dropped one leaves PATH
    // alone. The size also catches an entry that was altered instead of dropped, which the count
    // above would miss.
    EXPECT_EQ(kept.size(), row.kept ? 2u : 1u) << row.name;
  }
}

TEST(ExamEnvironment, PathIsTheSystemsAndEachNameComesOnce) {
  const std::vector<std::string> kept =
      ExamEnvironment({"PATH=/home/exam/bin:/usr/bin", "DISPLAY=:0", "DISPLAY=:1", "HOME=/home/exam"});
  // The first DISPLAY wins over the second, the kept entries stay in their given order, and the
  // system's PATH comes last, although the incoming PATH was first.
  EXPECT_EQ(kept, (std::vector<std::string>{"DISPLAY=:0", "HOME=/home/exam", std::string("PATH=") + kExamPath}));
  EXPECT_EQ(ExamEnvironment({}), std::vector<std::string>{std::string("PATH=") + kExamPath});
}

TEST(ExamEnvironment, TakesThePlaceOfTheProcesssOwn) {
  // These calls change the environment of the test process itself, and the last argument makes
  // them replace values already set.
  setenv("LD_PRELOAD", "/home/exam/.x.so", 1);
  setenv("XDG_CONFIG_DIRS", "/home/exam/.config", 1);
  setenv("PATH", "/home/exam/bin", 1);
  setenv("LANG", "ru_RU.UTF-8", 1);
  UseExamEnvironment();
  // A null pointer means the variable is gone, not merely empty.
  EXPECT_EQ(std::getenv("LD_PRELOAD"), nullptr);
  EXPECT_EQ(std::getenv("XDG_CONFIG_DIRS"), nullptr);
  EXPECT_STREQ(std::getenv("PATH"), kExamPath);
  // LANG surviving shows that the environment was filtered and not simply cleared.
  EXPECT_STREQ(std::getenv("LANG"), "ru_RU.UTF-8");
}

}  // namespace
