// Record files on disk: the durable write, the file name, and the copy into a
// share that is missing, refuses, appears later or hangs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <set>

#include "platform/runtime/durable_file.h"
#include "platform/runtime/share_copy.h"
#include "run/record.h"

namespace test_::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

class RecordFiles : public ::testing::Test {
 protected:
  RecordFiles() { fs::create_directories(spool); }
  ~RecordFiles() override {
    platform::StartSharing(dir / "none", dir / "none");  // lets go of this test's folders
    platform::WaitForShare(5s);
    fs::remove_all(dir);
  }
  const fs::path dir =
      fs::temp_directory_path() / ("kvarel_records_" + std::to_string(::getpid()) + "_" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  const fs::path spool = dir / "spool";
  const fs::path share = dir / "share";
};

TEST_F(RecordFiles, DurableWriteReplacesTheFileAndLeavesNothingElse) {
  const fs::path file = spool / "a.json";
  platform::WriteFileDurably(file, "first");
  platform::WriteFileDurably(file, "second, longer");
  EXPECT_EQ(Contents(file), "second, longer");
  EXPECT_EQ(Names(spool), std::set<std::string>{"a.json"});
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(RecordFiles, FailedWriteSaysWhatAndWhyAndKeepsTheOldVersion) {
  const fs::path file = spool / "a.json";
  platform::WriteFileDurably(file, "old");
  const struct {
    const char* name;
    std::function<void()> write;
    std::string says;
  } cases[] = {
      {"folder under a file names the file",
       [&] { platform::MakePrivateFolder((file / "Kvarel" / "results").string()); },
       "«" + file.string() + "» — файл, а не папка, поэтому «" + (file / "Kvarel" / "results").string() +
           "» не создать."},
      {"record in a missing folder names the path",
       [&] { platform::WriteFileDurably(spool / "missing" / "a.json", "new"); },
       "путь «" + (spool / "missing").string() + "» ведёт в папку, которой нет."},
  };
  for (const auto& c : cases) {
    try {
      c.write();
      ADD_FAILURE() << c.name << ": written";
    } catch (const platform::EWriteError& error) {
      EXPECT_EQ(error.what(), c.says) << c.name;
    }
  }
  EXPECT_EQ(Contents(file), "old");
}

TEST_F(RecordFiles, FileNamePartsAreSafeEverywhere) {
  struct Case {
    const char* name;
    const char* part;
    const char* safe;
  };
  const Case cases[] = {
      {"Cyrillic stays", "Петров", "Петров"},
      {"slashes and backslashes go", "a/b\\c", "a_b_c"},
      {"characters Windows refuses go", "a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
      {"control characters go", "a\tb\rc", "a_b_c"},
      {"a leading dot goes", ".hidden", "_hidden"},
      {"dot-dot is no way up", "..", "_"},
      {"trailing dots and blanks go", "7А. ", "7А"},
      {"empty is one underscore", "", "_"},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeFileNamePart(c.part), c.safe) << c.name;
  EXPECT_LE(SafeFileNamePart(std::string(100, 'x') + "Ж").size(), 48u);
  EXPECT_EQ(SafeFileNamePart(std::string(47, 'x') + "Ж"), std::string(47, 'x')) << "no half letter";

  Record record;
  record.station = "room12-st03";
  record.surname = "Петров";
  record.group = "7А";
  record.id = "9f3c01aa";
  EXPECT_EQ(RecordFileName("2026-12-15_09-41-07", record),
            "2026-12-15_09-41-07_room12-st03_Петров_7А_9f3c01aa.json");
}

TEST_F(RecordFiles, ShareMissingThenAppearingGetsEachRecordOnceAtTheNextStart) {
  platform::WriteFileDurably(spool / "one.json", "1");
  platform::StartSharing(spool, share);
  ASSERT_TRUE(platform::WaitForShare(5s));
  EXPECT_FALSE(fs::exists(share)) << "a share that is not mounted is not made";

  fs::create_directories(share);
  platform::WriteFileDurably(spool / "two.json", "2");
  platform::StartSharing(spool, share);  // the next program start
  ASSERT_TRUE(platform::WaitForShare(5s));
  EXPECT_EQ(Names(share), (std::set<std::string>{"one.json", "two.json"}));
  EXPECT_EQ(Contents(share / "one.json"), "1");

  platform::WriteFileDurably(spool / "two.json", "2, answered");
  platform::ShareSoon();
  ASSERT_TRUE(platform::WaitForShare(5s));
  EXPECT_EQ(Names(share), (std::set<std::string>{"one.json", "two.json"}))
      << "same name, no second copy";
  EXPECT_EQ(Contents(share / "two.json"), "2, answered");
}

TEST_F(RecordFiles, ShareThatRefusesIsTriedAgainAtTheNextWrite) {
  // A file where the share's folder should be refuses every copy, as a
  // read-only or full share does.
  fs::create_directories(dir);
  std::ofstream(share) << "";
  platform::WriteFileDurably(spool / "one.json", "1");
  platform::StartSharing(spool, share);
  ASSERT_TRUE(platform::WaitForShare(5s));
  fs::remove(share);
  fs::create_directories(share);
  platform::ShareSoon();
  ASSERT_TRUE(platform::WaitForShare(5s));
  EXPECT_EQ(Contents(share / "one.json"), "1");
}

TEST_F(RecordFiles, HangingShareHoldsUpNobodyWhoAsks) {
  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  int copies = 0;
  platform::WriteFileDurably(spool / "one.json", "1");
  platform::StartSharing(spool, share, [&](const std::string&, const std::string&) {
    std::unique_lock lock(mutex);
    ++copies;
    released.wait(lock, [&] { return release; });
  });
  // Had asking waited for the copy, this loop would never end.
  for (int i = 0; i < 3; ++i) {
    platform::WriteFileDurably(spool / "one.json", std::to_string(i));
    platform::ShareSoon();
  }
  EXPECT_FALSE(platform::WaitForShare(50ms)) << "the program ends without the share";
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  released.notify_all();
  ASSERT_TRUE(platform::WaitForShare(5s));
  EXPECT_GE(copies, 1);
}

}  // namespace
}  // namespace test_::testing
