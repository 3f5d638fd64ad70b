// Files whose names come from outside: only a regular file within its limit is
// read, and nothing blocks.
#include "platform/runtime/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/support/hostile_files.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/textfile.h"

namespace {

namespace fs = std::filesystem;
using platform::FileContents;

// Each test gets an empty folder named after the process number, removed when the test ends. Mode
// 0755 is set outright because the umask could have narrowed it, and then another user would be
// stopped at the folder and not at the file.
class Files : public testing::Test {
 protected:
  Files() {
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms(0755));
  }
  ~Files() override { fs::remove_all(dir); }
  // The stream is a temporary, so it is flushed and closed before the function returns. An
  // existing file is replaced.
  static void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

  // Must stay declared before file, which is built from it: members are initialised in the order
  // of declaration.
  const fs::path dir = fs::temp_directory_path() / ("kvarel_files_" + std::to_string(getpid()));
  const fs::path file = dir / "Test.tst";
};

TEST_F(Files, OnlyARegularFileWithinTheLimitIsRead) {
  // A name that does not exist is Missing, but a link whose target does not exist is CannotOpen,
  // since something is there. A link is judged by what it leads to, hence the device behind
  // /dev/zero. The limit is inclusive: ten bytes pass and eleven do not.
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    FileContents::Outcome outcome;
    const char* why;
  } cases[] = {
      {"regular file", [](const fs::path& p) { Write(p, "0123456789"); }, FileContents::Read, ""},
      {"nothing there", [](const fs::path&) {}, FileContents::Missing, "его нет"},
      {"no folder on the way", [](const fs::path&) {}, FileContents::Missing, "его нет"},
      {"link that leads nowhere", [](const fs::path& p) { fs::create_symlink("nowhere", p); },
       FileContents::CannotOpen, "это ссылка на файл, которого нет"},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }, FileContents::NotRegular,
       "это папка, а не файл"},
      {"named pipe", [](const fs::path& p) { testfiles::MakePipe(p); }, FileContents::NotRegular,
       "это именованный канал, а не обычный файл"},
      {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       FileContents::NotRegular, "это устройство, а не обычный файл"},
      {"one byte over the limit", [](const fs::path& p) { Write(p, "0123456789A"); }, FileContents::TooLarge,
       "он больше 10 байт"},
      {"a file where a folder should be", [](const fs::path& p) { Write(p.parent_path(), "x"); },
       FileContents::CannotOpen, "часть пути к нему - не папка"},
  };
  for (const auto& c : cases) {
    // Starts from nothing each time, because the cases reuse the same names for files, links,
    // folders and pipes.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A std::string, so that the comparisons below compare text and not pointers.
    const std::string name = c.name;
    // These two need one more level. In the first, "sub" is never made; in the second, make writes
    // a plain file at "sub", the parent of the path.
    const fs::path path = name == "no folder on the way" || name == "a file where a folder should be"
                              ? dir / "sub" / "Test.tst"
                              : file;
    c.make(path);
    // Set up after make, when the pipe exists. A plain open of a pipe for reading waits until
    // someone opens it for writing, which here would hang the test.
    testfiles::PipeWatchdog watchdog(path);
    const FileContents read = platform::ReadRegularFile(path, 10);
    EXPECT_FALSE(watchdog.Fired()) << c.name << ": the open waited for a writer";
    EXPECT_EQ(read.outcome, c.outcome) << c.name;
    EXPECT_EQ(platform::WhyNotRead(read, 10), c.why) << c.name;
    if (c.outcome == FileContents::Read) {
      EXPECT_EQ(read.bytes, "0123456789") << c.name;
    }
  }
}

TEST_F(Files, AFileTheUserMayNotReadCannotBeOpened) {
  Write(file, "x");
  // Owner may write, no one may read: mode 0200. Root passes over such modes, so the read below is
  // done as an ordinary user.
  fs::permissions(file, fs::perms::owner_write);
  FileContents read;
  {
    // The inner block ends this object's life before the checks; read is declared outside to
    // outlive it.
    testfiles::AsOrdinaryUser user;
    read = platform::ReadRegularFile(file, 10);
  }
  EXPECT_EQ(read.outcome, FileContents::CannotOpen);
  EXPECT_EQ(platform::WhyNotRead(read, 10), "нет права на чтение");
}

TEST_F(Files, TestFileThatIsNoRegularFileIsSkippedWithoutWaiting) {
  testfiles::MakePipe(file);
  // /dev/zero never ends, so reading it to the end would not return.
  fs::create_symlink("/dev/zero", dir / "zero.tst");
  testfiles::PipeWatchdog watchdog(file);
  EXPECT_FALSE(platform::TextFile::TryOpen(file).has_value());
  EXPECT_FALSE(watchdog.Fired()) << "the open waited for a writer";
  EXPECT_FALSE(platform::TextFile::TryOpen(dir / "zero.tst").has_value());
}

TEST_F(Files, TestFileAbove64MBIsRefusedWithAReason) {
  // resize_file needs a file that exists, so an empty one is made first.
  Write(file, "");
  fs::resize_file(file, platform::kMaxTestFileSize + 1);  // sparse: no disk space used
  try {
    platform::TextFile::TryOpen(file);
    // Reached only when nothing was thrown; without it a file wrongly accepted would pass the
    // test. Too large a file is an exception with a message, unlike the pipe and the device above,
    // which give an empty optional.
    ADD_FAILURE() << "read a file above the limit";
  } catch (const platform::EInOutError& e) {
    EXPECT_STREQ(e.what(), "Тест не загружен: файл Test.tst больше 64 МБ");
  }
}

}  // namespace
