// Where the operator passwords come from: the settings file, the built-in list
// only when there is no file, and no password at all from a file that does not
// hold or that someone but root may change.
#include "run/password_setting.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "tests/support/hostile_files.h"
#include "tests/support/root_only_folder.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/operator_passwords.h"
#include "platform/runtime/settings.h"

namespace test_::testing {
using namespace platform;
namespace {

namespace fs = std::filesystem;

// The name an error message is expected to show for an owner. An account without an entry in the
// user database is named by its number.
std::string NameOf(uid_t uid) {
  const passwd* entry = getpwuid(uid);
  return entry != nullptr ? entry->pw_name : "пользователь с номером " + std::to_string(uid);
}

class PasswordSetting : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is made after this check, which is why dir is optional. TearDown runs for a
    // skipped test as well and must not rely on it.
    if (!testfiles::MayMakeRootOnlyFiles()) GTEST_SKIP() << testfiles::kNeedsRoot;
    dir.emplace();
    etc = dir->Path() / "etc";
    file = (etc / "Kvarel.ini").string();
  }
  // The reads under test replace a global list, so the built-in one is put back for whatever runs
  // next in the same process.
  void TearDown() override { OperatorPasswords = DefaultOperatorPasswords(); }
  // The file as an administrator leaves it: root's, 0644, in a folder of 0755.
  void WriteIni(const std::string& contents) {
    fs::create_directories(etc);
    // New folders and files get modes cut by the umask, so both are set outright. Otherwise the
    // outcome would depend on the shell the tests were started from.
    fs::permissions(etc, fs::perms(0755));
    std::ofstream(file, std::ios::binary) << contents;
    fs::permissions(file, fs::perms(0644));
  }
  std::optional<testfiles::RootOnlyFolder> dir;
  fs::path etc;
  std::string file;
};

// A hash holds commas in its parameters, as in m=8192,t=2,p=1, and the comma also separates the
// entries of the list. Reading back must give two entries, not six.
TEST_F(PasswordSetting, ListWrittenIsReadBackWithItsCommasAndDollars) {
  const std::vector<std::string> hashes = {HashPassword("первый"), HashPassword("second, with a comma")};
  WriteOperatorPasswords(file, hashes);
  ReadOperatorPasswords(file);
  EXPECT_EQ(OperatorPasswords, hashes);
  EXPECT_TRUE(OperatorPasswordAccepted("первый"));
  EXPECT_TRUE(OperatorPasswordAccepted("second, with a comma"));
  EXPECT_FALSE(OperatorPasswordAccepted("jw"));
}

TEST_F(PasswordSetting, AHashWrittenByHandWithoutQuotesHolds) {
  WriteIni("[General]\nOperatorPasswords=" + HashPassword("x") + "\n");
  ReadOperatorPasswords(file);
  // Without quotes the two commas inside the hash could split it into three pieces. It has to come
  // back as one entry.
  ASSERT_EQ(OperatorPasswords.size(), 1u);
  EXPECT_TRUE(OperatorPasswordAccepted("x"));
}

TEST_F(PasswordSetting, DefaultsApplyOnlyWhenThereIsNoSetting) {
  for (const bool folder : {false, true}) {
    fs::remove_all(etc);
    if (folder) fs::create_directories(etc);
    // A value that is neither the built-in list nor empty shows that the read really replaced what
    // was there.
    OperatorPasswords = {"left over"};
    EXPECT_NO_THROW(ReadOperatorPasswords(file));
    EXPECT_EQ(OperatorPasswords, DefaultOperatorPasswords()) << (folder ? "folder without the file" : "no folder");
  }
  // Other settings in the file set no password.
  WriteIni("[General]\nResultsFolder=/mnt/class\nTestFolder=/srv/exam\n");
  // A file without the key counts as no setting, unlike a file with the key and an empty value,
  // which leaves no password at all.
  OperatorPasswords = {"left over"};
  EXPECT_NO_THROW(ReadOperatorPasswords(file));
  EXPECT_EQ(OperatorPasswords, DefaultOperatorPasswords()) << "a file without the key";
}

TEST_F(PasswordSetting, AFileThatDoesNotHoldGivesNoPasswordAndSaysWhy) {
  // Has the shape of a real hash but another cost, m=4096,t=3 where the program uses m=8192,t=2,
  // so it is turned down for its parameters and not for its form.
  const std::string otherCost =
      "$argon2id$v=19$m=4096,t=3,p=1$AAAAAAAAAAAAAAAAAAAAAA$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
  // make puts the obstacle at the file's path in a tree that was just removed, and reason is the
  // middle part of the message expected.
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string reason;
  } cases[] = {
      {"empty list", [&] { WriteIni("[General]\nOperatorPasswords=\n"); },
       "в параметре OperatorPasswords файла " + file + " нет ни одного хеша пароля, сделанного kvarel-passwd"},
      {"clear text and a hash made with other parameters",
       [&] { WriteIni("[General]\nOperatorPasswords=jw, \"" + otherCost + "\"\n"); },
       "в параметре OperatorPasswords файла " + file + " нет ни одного хеша пароля, сделанного kvarel-passwd"},
      {"a folder in its place", [&] { fs::create_directories(file); },
       "файл " + file + " не прочесть: это папка, а не файл"},
      {"a named pipe in its place",
       [&] {
         fs::create_directories(etc);
         testfiles::MakePipe(file);
       },
       "файл " + file + " не прочесть: это именованный канал, а не обычный файл"},
      {"a link that leads nowhere",
       [&] {
         fs::create_directories(etc);
         fs::create_symlink("gone.ini", file);
       },
       "файл " + file + " не прочесть: это ссылка на файл, которого нет"},
  };
  for (const auto& c : cases) {
    fs::remove_all(etc);
    c.make();
    // Starting from the built-in passwords shows that the failed read takes them away, so they do
    // not stay in force behind a broken file.
    OperatorPasswords = DefaultOperatorPasswords();
    // Opening a named pipe for reading normally blocks until a writer comes, so the type of the
    // file has to be found out without such an open.
    testfiles::PipeWatchdog watchdog(file);
    try {
      ReadOperatorPasswords(file);
      ADD_FAILURE() << c.name << ": nothing was said";
    } catch (const platform::Exception& e) {
      EXPECT_EQ(e.what(), "Пароли оператора не действуют: " + c.reason +
                              ". Программа не примет ни одного пароля, закрыть её можно кнопкой «Выход». "
                              "Задайте пароли командой kvarel-passwd")
          << c.name;
    }
    EXPECT_FALSE(watchdog.Fired()) << c.name;
    // The list is empty although the read ended in an exception: a caller that catches it and goes
    // on is left with no password, not with the old ones.
    EXPECT_TRUE(OperatorPasswords.empty()) << c.name;
    for (const char* password : {"jw", "JW", "оц", "ОЦ"}) EXPECT_FALSE(OperatorPasswordAccepted(password)) << c.name;
  }
}

// Each case takes a file that would hold and then spoils its owner or mode, or those of its
// folder. The message must name what was found.
TEST_F(PasswordSetting, AFileSomeoneButRootMayChangeGivesNoPasswordAndSaysWhy) {
  const std::string hash = HashPassword("x");
  const std::string nobody = NameOf(65534);
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string why;
  } cases[] = {
      {"a file everyone may write", [&] { fs::permissions(file, fs::perms(0666)); },
       "в него может писать любой пользователь"},
      {"a file its group may write", [&] { fs::permissions(file, fs::perms(0664)); },
       "в него может писать группа root"},
      {"a file of another user", [&] { ASSERT_EQ(chown(file.c_str(), 65534, 0), 0); },
       "его владелец не root, а " + nobody},
      {"a folder everyone may write, sticky as /tmp", [&] { fs::permissions(etc, fs::perms(01777)); },
       "в папку " + etc.string() + " может писать любой пользователь"},
      {"another user's file everyone may write in a folder everyone may write",
       [&] {
         // File and folder are both wrong here and the message expected is the folder's, so the
         // folder has to be looked at before the file.
         ASSERT_EQ(chown(file.c_str(), 65534, 0), 0);
         fs::permissions(file, fs::perms(0666));
         fs::permissions(etc, fs::perms(0777));
       },
       "в папку " + etc.string() + " может писать любой пользователь"},
  };
  // Runs all cases with the key and without it. A sound file without the key means the built-in
  // passwords, but one that others may change must not bring them back, since anybody could then
  // delete the line.
  for (const std::string& settings : {"OperatorPasswords=\"" + hash + "\"\n", std::string("ResultsFolder=/mnt\n")}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " with " + settings);
      // Rewriting a file keeps its owner and mode, so the tree is removed to keep one case's
      // changes out of the next.
      fs::remove_all(etc);
      WriteIni("[General]\n" + settings);
      c.make();
      OperatorPasswords = DefaultOperatorPasswords();
      try {
        ReadOperatorPasswords(file);
        ADD_FAILURE() << "nothing was said";
      } catch (const platform::Exception& e) {
        EXPECT_EQ(e.what(), "Пароли оператора не действуют: файл " + file + " может изменить не только root: " +
                                c.why +
                                ". Программа не примет ни одного пароля, закрыть её можно кнопкой «Выход». "
                                "Файл настроек и все папки над ним должны принадлежать root, и писать в них "
                                "не должен никто другой");
      }
      EXPECT_TRUE(OperatorPasswords.empty());
      for (const char* password : {"x", "jw", "ОЦ"}) EXPECT_FALSE(OperatorPasswordAccepted(password)) << password;
    }
  }
  // Put right, the same file holds.
  fs::remove_all(etc);
  // The same hash in a file with proper owner and modes is accepted, so the refusals above came
  // from the permissions and not from the contents.
  WriteIni("[General]\nOperatorPasswords=\"" + hash + "\"\n");
  ASSERT_EQ(chown(file.c_str(), 0, 0), 0);
  EXPECT_NO_THROW(ReadOperatorPasswords(file));
  EXPECT_TRUE(OperatorPasswordAccepted("x"));
}

TEST_F(PasswordSetting, AFileTheStudentMayNotReadGivesNoPassword) {
  WriteOperatorPasswords(file, {HashPassword("x")});
  // Leaves mode 0200. Writing and changing the mode come before the switch of user, because root
  // could read the file whatever its mode and an ordinary user could not prepare it.
  fs::permissions(file, fs::perms::owner_write);
  testfiles::AsOrdinaryUser student;
  EXPECT_THROW(ReadOperatorPasswords(file), platform::Exception);
  EXPECT_TRUE(OperatorPasswords.empty());
  // The function behind the setting hands back the reason as text, where ReadOperatorPasswords
  // throws.
  EXPECT_EQ(ReadOperatorPasswordSetting(file).problem, "файл " + file + " не прочесть: нет права на чтение");
}

// The missing key goes in right below its section's header, while the comment line and the other
// key stay as they were.
TEST_F(PasswordSetting, WritingKeepsTheFilesOtherLines) {
  WriteIni("; set by the school\n[General]\nOther=kept\n");
  // Neither entry is a hash: writing takes the list as given, and the check for usable hashes
  // belongs to reading.
  WriteOperatorPasswords(file, {"a", "b"});
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  EXPECT_EQ(text.str(), "; set by the school\n[General]\nOperatorPasswords=\"a\", \"b\"\nOther=kept\n");
}

TEST_F(PasswordSetting, UnwritableFileIsAnError) {
  fs::create_directories(file);  // a folder in its place
  EXPECT_THROW(WriteOperatorPasswords(file, {"a"}), platform::Exception);
}

// The path has to be the same for every account, or a user could point the program at a settings
// file of their own by setting a variable.
TEST(SystemSettingsFile, IsFixedWhateverTheEnvironmentSays) {
  // As an account's ~/.xsessionrc might set them for the exam session.
  setenv("XDG_CONFIG_DIRS", "/home/exam/.mine", 1);
  setenv("XDG_CONFIG_HOME", "/home/exam/.mine", 1);
  const std::string path = platform::SystemSettingsFile();
  // The variables are removed before the check, so they do not reach later tests even when it
  // fails.
  unsetenv("XDG_CONFIG_DIRS");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(path, "/etc/xdg/Kvarel/Kvarel.ini");
}

}  // namespace
}  // namespace test_::testing
