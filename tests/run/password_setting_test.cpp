// Where the operator passwords come from: the settings file or the defaults.
#include "run/password_setting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../window/form_fixture.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/operator_passwords.h"

namespace test_::testing {
using namespace platform;
namespace {

class PasswordSetting : public ::testing::Test {
 protected:
  void TearDown() override { OperatorPasswords = DefaultOperatorPasswords(); }
  ScopedWorkDir dir;
  const std::string file = (dir.Path() / "etc" / "Kvarel.ini").string();
};

TEST_F(PasswordSetting, ListWrittenIsReadBackWithItsCommasAndDollars) {
  const std::vector<std::string> hashes = {HashPassword("первый"), HashPassword("second, with a comma")};
  platform::WriteListSetting(file, OperatorPasswordsKey, hashes);
  ReadOperatorPasswords(file);
  EXPECT_EQ(OperatorPasswords, hashes);
  EXPECT_TRUE(OperatorPasswordAccepted("первый"));
  EXPECT_TRUE(OperatorPasswordAccepted("second, with a comma"));
  EXPECT_FALSE(OperatorPasswordAccepted("jw"));
}

TEST_F(PasswordSetting, OneEntryIsAListOfOne) {
  platform::WriteListSetting(file, OperatorPasswordsKey, {HashPassword("x")});
  ReadOperatorPasswords(file);
  ASSERT_EQ(OperatorPasswords.size(), 1u);
  EXPECT_TRUE(OperatorPasswordAccepted("x"));
}

TEST_F(PasswordSetting, DefaultsApplyWithoutTheFileTheKeyOrAnyEntry) {
  struct Case {
    const char* name;
    const char* contents;  // nullptr: no file
  } cases[] = {
      {"no file", nullptr},
      {"no key", "[General]\nOther=1\n"},
      {"empty list", "[General]\nOperatorPasswords=\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(dir.Path() / "etc");
    if (c.contents) {
      std::filesystem::create_directories(dir.Path() / "etc");
      std::ofstream(file) << c.contents;
    }
    OperatorPasswords = {"left over"};
    ReadOperatorPasswords(file);
    EXPECT_EQ(OperatorPasswords, DefaultOperatorPasswords()) << c.name;
  }
}

TEST_F(PasswordSetting, WritingKeepsTheFilesOtherKeys) {
  std::filesystem::create_directories(dir.Path() / "etc");
  std::ofstream(file) << "[General]\nOther=kept\n";
  platform::WriteListSetting(file, OperatorPasswordsKey, {"a", "b"});
  EXPECT_EQ(platform::ReadListSetting(file, "Other"), std::vector<std::string>{"kept"});
  EXPECT_EQ(platform::ReadListSetting(file, OperatorPasswordsKey), (std::vector<std::string>{"a", "b"}));
}

TEST_F(PasswordSetting, UnwritableFileIsAnError) {
  std::filesystem::create_directories(dir.Path() / "etc" / "Kvarel.ini");  // a folder in its place
  EXPECT_THROW(platform::WriteListSetting(file, OperatorPasswordsKey, {"a"}), platform::Exception);
}

TEST(SystemSettingsFile, IsTheSystemWideIniOfKvarel) {
  const std::string path = platform::SystemSettingsFile();
  EXPECT_EQ(std::filesystem::path(path).filename(), "Kvarel.ini");
  EXPECT_EQ(std::filesystem::path(path).parent_path().filename(), "Kvarel");
  EXPECT_TRUE(std::filesystem::path(path).is_absolute());
}

}  // namespace
}  // namespace test_::testing
