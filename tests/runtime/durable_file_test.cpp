// The one atomic writer, for records (private) and for settings and tests
// (readable by all): the modes asked for whatever the umask, a whole new file
// in place of the old, no scraps, and a link refused only where asked.
#include "platform/runtime/durable_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/runtime/regular_file.h"

namespace {

namespace fs = std::filesystem;
using platform::FileModes;

// The tests share one path, named by the process id, and none sees another's files because the
// constructor makes the folder and the destructor removes it with all it holds. The member dir is
// initialised before the constructor's body runs, so it can be used there.
class DurableFile : public testing::Test {
 protected:
  DurableFile() { fs::create_directories(dir); }
  ~DurableFile() override { fs::remove_all(dir); }
  static void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Slurp(const fs::path& path) {
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
  }
  // The mask drops the file type bits from st_mode and keeps the permissions with the setuid,
  // setgid and sticky bits, so the result compares directly with a mode in FileModes. stat follows
  // links: for a link this is the mode of its target.
  static mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
  }
  // Counts direct entries only, but names that begin with a dot are among them, so a temporary
  // left behind would raise the number.
  static std::size_t Count(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
  }

  const fs::path dir = fs::temp_directory_path() / ("kvarel_durable_" + std::to_string(::getpid()));
};

const struct {
  const char* name;
  FileModes modes;
} kKinds[] = {
    {"private record", platform::kPrivateFiles},
    {"file readable by all", platform::kReadableFiles},
};

TEST_F(DurableFile, FilesAndFoldersGetTheirModesWhateverTheUmask) {
  for (const auto& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    const fs::path folder = dir / kind.name / "new" / "deeper";
    // A umask of 077 takes every group and other bit from a newly made file: one created with 0644
    // would come out 0600. The umask belongs to the whole process, so it is put back before
    // anything is checked.
    const mode_t previous = ::umask(077);
    platform::MakeFolders(folder.string(), kind.modes);
    platform::WriteFileDurably((folder / "a").string(), "one\n", kind.modes);
    ::umask(previous);
    EXPECT_EQ(ModeOf(folder / "a"), kind.modes.file);
    EXPECT_EQ(ModeOf(folder), kind.modes.folder);
    // The parent did not exist either, so a folder made on the way must get the same mode as the
    // last one.
    EXPECT_EQ(ModeOf(folder.parent_path()), kind.modes.folder);
    EXPECT_EQ(Slurp(folder / "a"), "one\n");
  }
}

TEST_F(DurableFile, ANewFileTakesTheOldOnesPlaceAndLeavesNoScraps) {
  for (const auto& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    const fs::path folder = dir / kind.name;
    fs::create_directories(folder);
    Write(folder / "a", "old\n");
    // A second name for the old file's inode. Writing in place would change what both names show;
    // a new file renamed over "a" leaves the old bytes under this one.
    fs::create_hard_link(folder / "a", folder / "old copy");
    platform::WriteFileDurably((folder / "a").string(), "new, longer\n", kind.modes);
    EXPECT_EQ(Slurp(folder / "a"), "new, longer\n");
    EXPECT_EQ(Slurp(folder / "old copy"), "old\n");  // the old file was never written into
    EXPECT_EQ(Count(folder), 2u);
  }
}

TEST_F(DurableFile, ALinkInThePlaceIsRefusedOnlyWhereAsked) {
  for (const auto& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    const fs::path folder = dir / kind.name;
    fs::create_directories(folder);
    Write(folder / "target", "kept\n");
    // The target is relative and is resolved from the link's own folder, so it means the "target"
    // written just above.
    fs::create_symlink("target", folder / "a");
    if (kind.modes.refuseLink) {
      EXPECT_THROW(platform::WriteFileDurably((folder / "a").string(), "new\n", kind.modes),
                   platform::EWriteError);
      EXPECT_TRUE(fs::is_symlink(folder / "a"));
    } else {
      // Where links are not refused, the link itself gives way to an ordinary file, and what it
      // pointed to stays as it was.
      platform::WriteFileDurably((folder / "a").string(), "new\n", kind.modes);
      EXPECT_FALSE(fs::is_symlink(folder / "a"));
      EXPECT_EQ(Slurp(folder / "a"), "new\n");
    }
    EXPECT_EQ(Slurp(folder / "target"), "kept\n");  // never written through the link
    // Refused or replaced, "a" and "target" are the two entries; a third would be a temporary.
    EXPECT_EQ(Count(folder), 2u);
  }
}

// Settings are written with the same reasons as records, each a whole sentence.
TEST_F(DurableFile, ASettingsFileThatCannotBeWrittenSaysWhy) {
  Write(dir / "target", "kept\n");
  fs::create_symlink("target", dir / "link.ini");
  fs::create_directory(dir / "folder.ini");
  // An ordinary file where the third case needs a folder. Its message names this file and the
  // first folder that cannot be made under it, not the settings file asked for.
  Write(dir / "file", "");
  const struct {
    const char* name;
    fs::path path;
    std::string says;
  } cases[] = {
      {"a link", dir / "link.ini",
       "«" + (dir / "link.ini").string() + "» — символическая ссылка, а по ссылкам запись не идёт."},
      {"a folder", dir / "folder.ini",
       "«" + (dir / "folder.ini").string() + "» — не обычный файл, его не заменить."},
      {"a folder to make under a file", dir / "file" / "Kvarel" / "Kvarel.ini",
       "«" + (dir / "file").string() + "» — файл, а не папка, поэтому «" +
           (dir / "file" / "Kvarel").string() + "» не создать."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      platform::ReplaceRegularFile(c.path.string(), "new\n");
      ADD_FAILURE() << "written";
    } catch (const platform::EWriteError& error) {
      EXPECT_EQ(error.what(), c.says);
    }
  }
  EXPECT_EQ(Slurp(dir / "target"), "kept\n");
  // The four are target, link.ini, folder.ini and file: a failed write leaves neither a temporary
  // nor a new folder.
  EXPECT_EQ(Count(dir), 4u);
}

}  // namespace

// What a write killed between its temporary and its rename leaves is removed
// at the next start, by its prefix: nothing else, however like it.
TEST_F(DurableFile, TemporariesLeftByAKillAreRemovedAndNothingElse) {
  fs::create_directories(dir);
  // A name goes only when exactly six letters or digits follow the prefix: a1B2c3 does, while
  // five, seven, an added extension or a dash among them keep the file. The copy's name has a
  // longer prefix and goes by the second call below.
  const struct {
    const char* name;
    bool removed;
  } cases[] = {
      {".kvarel-a1B2c3", true},
      {".kvarel-copy-st12-1000-Zz09aq", true},
      {".kvarel-a1B2c", false},
      {".kvarel-a1B2c34", false},
      {".kvarel-a1B2c3.json", false},
      {".kvarel-a1-2c3", false},
      {".kvarel-clock-st", false},
      {"kvarel-a1B2c3", false},
      {"2026-12-15_09-41-07_st12_Петров_7А_9f3c01aa.json", false},
  };
  for (const auto& c : cases) Write(dir / c.name, "{}");
  // "folder" and "link00" are six characters too, so these two names fit the pattern, and they
  // must stay because neither is a regular file.
  fs::create_directory(dir / ".kvarel-folder");
  fs::create_symlink(dir / ".kvarel-a1B2c3", dir / ".kvarel-link00");
  const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  platform::RemoveTemporaries(folder);
  platform::RemoveTemporaries(folder, ".kvarel-copy-st12-1000-");
  ::close(folder);
  for (const auto& c : cases) EXPECT_EQ(!fs::exists(dir / c.name), c.removed) << c.name;
  EXPECT_TRUE(fs::is_directory(dir / ".kvarel-folder"));
  // is_symlink looks at the link itself, which matters here: its target is among the files
  // removed, so exists would say false.
  EXPECT_TRUE(fs::is_symlink(dir / ".kvarel-link00"));
}
