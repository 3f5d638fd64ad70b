// The exam session's test folder: the setting as written in the settings file,
// and every reason the session gives for not starting the test.
#include "test_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/support/root_only_folder.h"
#include "platform/runtime/settings.h"

namespace fs = std::filesystem;
namespace {

// Permissions do not bind root, so root looks as the unprivileged user does.
class AsStudent {
 public:
  // The effective id is read once, here, because inside the scope it is no longer 0 and the
  // destructor could not tell that it has something to undo. Started by an ordinary user, both
  // ends do nothing.
  AsStudent() : root_(geteuid() == 0) {
    if (root_) {
      // Real and effective ids become 65534 while the saved id stays 0; that saved 0 is what
      // permits the way back to root.
      EXPECT_EQ(setresuid(65534, 65534, 0), 0);
    }
  }
  ~AsStudent() {
    if (root_) {
      EXPECT_EQ(setresuid(0, 0, 0), 0);
    }
  }

 private:
  bool root_;
};

class TestFolderTest : public ::testing::Test {
 public:
  void SetUp() override {
    base_ = fs::temp_directory_path() / ("kvarel-session-" + std::to_string(getpid()));
    fs::create_directories(base_);
    // Set outright to 0755, so that no umask keeps the unprivileged user from passing through the
    // base and spoils the reasons compared below.
    fs::permissions(base_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    // EnterTestFolder changes the working directory of the whole process, so the old one is kept
    // for TearDown.
    start_ = fs::current_path();
  }
  void TearDown() override {
    // Leaving comes before removal: a process standing in a deleted folder cannot ask for its
    // current path, and the next SetUp does just that.
    fs::current_path(start_);
    // An entry gets its owner rights back when visited, before the iterator steps down into it;
    // add keeps its other bits.
    for (const auto& entry : fs::recursive_directory_iterator(base_))
      if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(base_);
  }

  fs::path Folder(const std::string& name) {
    fs::create_directory(base_ / name);
    return base_ / name;
  }
  static void Touch(const fs::path& file) { std::ofstream(file) << "Введение\r\n"; }

  fs::path base_, start_;
};

TEST_F(TestFolderTest, EachUnusableFolderIsNamedWithItsReason) {
  struct Case {
    const char* name;
    // Builds the row's files when its turn comes and returns the setting to try; nullopt is a
    // setting that is absent.
    std::function<std::optional<std::string>(TestFolderTest&)> folder;
    std::string expected;  // with {} for the folder
  };
  const Case cases[] = {
      {"setting missing", [](TestFolderTest&) { return std::optional<std::string>(); },
       "Параметр TestFolder не задан."},
      {"setting empty", [](TestFolderTest&) { return std::optional<std::string>(""); },
       "Параметр TestFolder не задан."},
      {"no such folder", [](TestFolderTest& t) { return std::optional((t.base_ / "gone").string()); },
       "Папки «{}» из параметра TestFolder нет."},
      {"a file, not a folder",
       [](TestFolderTest& t) {
         Touch(t.base_ / "file");
         return std::optional((t.base_ / "file").string());
       },
       "«{}» из параметра TestFolder — не папка."},
      {"folder without Test.tst", [](TestFolderTest& t) { return std::optional(t.Folder("empty").string()); },
       "В папке «{}» из параметра TestFolder нет файла Test.tst."},
      {"folder closed to the student",
       [](TestFolderTest& t) {
         const fs::path folder = t.Folder("closed");
         Touch(folder / "Test.tst");
         // Mode 0700 leaves the owner alone able to enter, so this row needs the folder made by
         // root and looked at as uid 65534.
         fs::permissions(folder, fs::perms::owner_all);
         return std::optional(folder.string());
       },
       "Папку «{}» из параметра TestFolder нельзя открыть: нет прав."},
      {"Test.tst closed to the student",
       [](TestFolderTest& t) {
         const fs::path folder = t.Folder("secret");
         Touch(folder / "Test.tst");
         // Mode 0200 gives nobody the right to read, the owner included; the folder itself stays
         // open, so the complaint must be about the file.
         fs::permissions(folder / "Test.tst", fs::perms::owner_write);
         return std::optional(folder.string());
       },
       "Файл Test.tst в папке «{}» из параметра TestFolder нельзя прочесть: нет прав."},
      {"Test.tst a named pipe",
       [](TestFolderTest& t) {
         const fs::path folder = t.Folder("pipe");
         // Readable by its mode, so the type must be the reason. A plain blocking open for reading
         // would wait here for a writer and hang the test.
         EXPECT_EQ(mkfifo((folder / "Test.tst").c_str(), 0644), 0);
         return std::optional(folder.string());
       },
       "Файл Test.tst в папке «{}» из параметра TestFolder нельзя прочесть: "
       "это именованный канал, а не обычный файл."},
      {"Test.tst a folder",
       [](TestFolderTest& t) {
         const fs::path folder = t.Folder("nested");
         fs::create_directory(folder / "Test.tst");
         return std::optional(folder.string());
       },
       "Файл Test.tst в папке «{}» из параметра TestFolder нельзя прочесть: это папка, а не файл."},
      {"a sealed test closed to the student",
       [](TestFolderTest& t) {
         const fs::path folder = t.Folder("sealed-secret");
         Touch(folder / "Test.kvt");
         fs::permissions(folder / "Test.kvt", fs::perms::owner_write);
         return std::optional(folder.string());
       },
       "Файл Test.kvt в папке «{}» из параметра TestFolder нельзя прочесть: нет права на чтение."},
      {"Test.tst a link to a device",
       [](TestFolderTest& t) {
         const fs::path folder = t.Folder("device");
         // The link is judged by what it leads to. Reading /dev/zero has no end, so the type has
         // to be settled before the content is read.
         fs::create_symlink("/dev/zero", folder / "Test.tst");
         return std::optional(folder.string());
       },
       "Файл Test.tst в папке «{}» из параметра TestFolder нельзя прочесть: "
       "это устройство, а не обычный файл."},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // Runs before AsStudent, while the process may still write in the base.
    const std::optional<std::string> folder = row.folder(*this);
    std::string expected = row.expected;
    // The first two rows have no {} and so the optional is not dereferenced, which matters for the
    // absent setting; elsewhere {} becomes the full path.
    if (const auto at = expected.find("{}"); at != std::string::npos) expected.replace(at, 2, *folder);
    std::optional<std::string> problem;
    {
      AsStudent student;
      problem = EnterTestFolder(folder);
    }
    EXPECT_EQ(problem.value_or("(entered)"), expected);
  }
}

TEST_F(TestFolderTest, EntersAFolderWithASealedTestInsteadOfTestTst) {
  const fs::path folder = Folder("sealed");
  Touch(folder / "Test.kvt");
  std::optional<std::string> problem;
  {
    AsStudent student;
    problem = EnterTestFolder(folder.string());
  }
  EXPECT_EQ(problem, std::nullopt);
  EXPECT_EQ(fs::current_path(), folder);
}

TEST_F(TestFolderTest, EntersTheFolderWhateverTheCaseOfTestTst) {
  const fs::path folder = Folder("exam");
  Touch(folder / "TEST.TST");
  std::optional<std::string> problem;
  {
    AsStudent student;
    problem = EnterTestFolder(folder.string());
  }
  EXPECT_EQ(problem, std::nullopt);
  EXPECT_EQ(fs::current_path(), folder);
}

TEST_F(TestFolderTest, SettingIsReadAsWritten) {
  struct Case {
    const char* name;
    std::string line;
    std::optional<std::string> expected;
  };
  // Quotes around a value are dropped, while a comma stays part of the path with or without them:
  // a reader that takes commas for list separators would fail the third row.
  const Case cases[] = {
      {"plain path", "TestFolder=/srv/exam/geometry", "/srv/exam/geometry"},
      {"quoted, with a comma", "TestFolder=\"/srv/exam/a, b\"", "/srv/exam/a, b"},
      {"unquoted comma", "TestFolder=/srv/exam/a, b", "/srv/exam/a, b"},
      {"Cyrillic name", "TestFolder=/home/экзамен/тест", "/home/экзамен/тест"},
      {"other key only", "OperatorPasswords=x", std::nullopt},
  };
  if (!testfiles::MayMakeRootOnlyFiles()) GTEST_SKIP() << testfiles::kNeedsRoot;
  const testfiles::RootOnlyFolder root;
  const fs::path file = root.Path() / "Kvarel.ini";
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    std::ofstream(file) << "[General]\n" << row.line << "\n";
    // The mode is fixed whatever the umask, since a file that others may write is not believed, as
    // the last check shows.
    fs::permissions(file, fs::perms(0644));
    EXPECT_EQ(platform::ReadTextSetting(file.string(), platform::kTestFolderKey), row.expected);
  }
  EXPECT_EQ(platform::ReadTextSetting((root.Path() / "none.ini").string(), platform::kTestFolderKey), std::nullopt);
  // The same file, once others may write it, names no folder.
  std::ofstream(file) << "[General]\nTestFolder=/srv/exam\n";
  fs::permissions(file, fs::perms(0666));
  EXPECT_EQ(platform::ReadTextSetting(file.string(), platform::kTestFolderKey), std::nullopt);
}

}  // namespace
