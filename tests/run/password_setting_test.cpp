// Where the operator passwords come from: the settings file, the built-in list
// only when there is no file, and no password at all from a file that does not
// hold.
#include "run/password_setting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "../testdata/hostile_files.h"
#include "../window/form_fixture.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/operator_passwords.h"
#include "platform/runtime/settings.h"

namespace test_::testing {
using namespace platform;
namespace {

namespace fs = std::filesystem;

class PasswordSetting : public ::testing::Test {
 protected:
  void TearDown() override { OperatorPasswords = DefaultOperatorPasswords(); }
  void WriteIni(const std::string& contents) {
    fs::create_directories(dir.Path() / "etc");
    std::ofstream(file, std::ios::binary) << contents;
  }
  ScopedWorkDir dir;
  const std::string file = (dir.Path() / "etc" / "Kvarel.ini").string();
};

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
  ASSERT_EQ(OperatorPasswords.size(), 1u);
  EXPECT_TRUE(OperatorPasswordAccepted("x"));
}

TEST_F(PasswordSetting, DefaultsApplyOnlyWhenThereIsNoSetting) {
  for (const bool folder : {false, true}) {
    fs::remove_all(dir.Path() / "etc");
    if (folder) fs::create_directories(dir.Path() / "etc");
    OperatorPasswords = {"left over"};
    EXPECT_NO_THROW(ReadOperatorPasswords(file));
    EXPECT_EQ(OperatorPasswords, DefaultOperatorPasswords()) << (folder ? "folder without the file" : "no folder");
  }
  // Other settings in the file set no password.
  WriteIni("[General]\nResultsFolder=/mnt/class\nTestFolder=/srv/exam\n");
  OperatorPasswords = {"left over"};
  EXPECT_NO_THROW(ReadOperatorPasswords(file));
  EXPECT_EQ(OperatorPasswords, DefaultOperatorPasswords()) << "a file without the key";
}

TEST_F(PasswordSetting, AFileThatDoesNotHoldGivesNoPasswordAndSaysWhy) {
  const std::string otherCost =
      "$argon2id$v=19$m=4096,t=3,p=1$AAAAAAAAAAAAAAAAAAAAAA$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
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
         fs::create_directories(dir.Path() / "etc");
         testfiles::MakePipe(file);
       },
       "файл " + file + " не прочесть: это именованный канал, а не обычный файл"},
      {"a link that leads nowhere",
       [&] {
         fs::create_directories(dir.Path() / "etc");
         fs::create_symlink("gone.ini", file);
       },
       "файл " + file + " не прочесть: это ссылка на файл, которого нет"},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir.Path() / "etc");
    c.make();
    OperatorPasswords = DefaultOperatorPasswords();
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
    EXPECT_TRUE(OperatorPasswords.empty()) << c.name;
    for (const char* password : {"jw", "JW", "оц", "ОЦ"}) EXPECT_FALSE(OperatorPasswordAccepted(password)) << c.name;
  }
}

TEST_F(PasswordSetting, AFileTheStudentMayNotReadGivesNoPassword) {
  WriteOperatorPasswords(file, {HashPassword("x")});
  fs::permissions(file, fs::perms::owner_write);
  testfiles::AsOrdinaryUser student;
  EXPECT_THROW(ReadOperatorPasswords(file), platform::Exception);
  EXPECT_TRUE(OperatorPasswords.empty());
  EXPECT_EQ(ReadOperatorPasswordSetting(file).problem, "файл " + file + " не прочесть: нет права на чтение");
}

TEST_F(PasswordSetting, WritingKeepsTheFilesOtherLines) {
  WriteIni("; set by the school\n[General]\nOther=kept\n");
  WriteOperatorPasswords(file, {"a", "b"});
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  EXPECT_EQ(text.str(), "; set by the school\n[General]\nOperatorPasswords=\"a\", \"b\"\nOther=kept\n");
}

TEST_F(PasswordSetting, UnwritableFileIsAnError) {
  fs::create_directories(file);  // a folder in its place
  EXPECT_THROW(WriteOperatorPasswords(file, {"a"}), platform::Exception);
}

TEST(SystemSettingsFile, IsTheSystemWideIniOfKvarel) {
  const std::string path = platform::SystemSettingsFile();
  EXPECT_EQ(fs::path(path).filename(), "Kvarel.ini");
  EXPECT_EQ(fs::path(path).parent_path().filename(), "Kvarel");
  EXPECT_TRUE(fs::path(path).is_absolute());
}

}  // namespace
}  // namespace test_::testing
