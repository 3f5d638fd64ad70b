// A file that decides what others may do is read only when no one but root
// can change it or any folder above it, links followed and held to the same
// rule; otherwise the reason names what someone else may change.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/support/hostile_files.h"
#include "platform/runtime/regular_file.h"
#include "tests/support/root_only_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::FileContents;

// By convention the user nobody on Linux. What matters here is that it is not 0, and it need not
// have an entry in the user database.
constexpr uid_t kNobody = 65534;

// Builds the owner's name as the reason is expected to show it. Without an entry for the number,
// 65534 becomes "пользователь с номером 65534".
std::string NameOf(uid_t uid) {
  const passwd* entry = getpwuid(uid);
  return entry != nullptr ? entry->pw_name : "пользователь с номером " + std::to_string(uid);
}

class RootOnlyFile : public testing::Test {
 public:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and the test body does not run, so folder stays empty only
    // where no one uses it.
    if (!testfiles::MayMakeRootOnlyFiles()) GTEST_SKIP() << testfiles::kNeedsRoot;
    folder.emplace();
  }

  // A folder under the base, with mode; those above it 0755 whatever the umask.
  fs::path Folder(const std::string& name, unsigned mode = 0755) const {
    // Goes down one part at a time: for "home/exam/etc" it makes home, then exam, then etc. A
    // folder already there is no error, but its mode is set again, so a second call can also open
    // up or close an existing folder. The mode is applied separately because create_directory is
    // subject to the umask and permissions is not.
    fs::path path = Base();
    for (const fs::path& part : fs::path(name)) {
      path /= part;
      fs::create_directory(path);
      fs::permissions(path, fs::perms(0755));
    }
    fs::permissions(path, fs::perms(mode));
    return path;
  }
  // The mode is set after writing, past the umask: with a umask of 022 a new file could not get
  // 0666 on creation, and the case of a file everyone may write would test nothing.
  static void Write(const fs::path& path, const std::string& bytes, unsigned mode = 0644) {
    std::ofstream(path, std::ios::binary) << bytes;
    fs::permissions(path, fs::perms(mode));
  }
  // Valid only once SetUp has filled folder.
  const fs::path& Base() const { return folder->Path(); }

  std::optional<testfiles::RootOnlyFolder> folder;
};

TEST_F(RootOnlyFile, ReadsOnlyWhatNoOneButRootCanChange) {
  struct Case {
    const char* name;
    std::function<fs::path(const RootOnlyFile&)> make;  // the name to read
    FileContents::Outcome outcome;
    // A function and not a string, because the expected text can contain the base folder's path,
    // which is passed in when the case runs.
    std::function<std::string(const fs::path&)> why;  // given the base folder
  };
  const auto none = [](const fs::path&) { return std::string(); };
  // Captures the text by copy, since the inner function is called long after says has returned.
  const auto says = [](std::string text) { return [text](const fs::path&) { return text; }; };
  const Case cases[] = {
      {"a file of root that only root may write",
       [](const RootOnlyFile& t) {
         Write(t.Folder("etc") / "Kvarel.ini", "0123456789");
         return t.Base() / "etc" / "Kvarel.ini";
       },
       FileContents::Read, none},
      {"a file only root may read",
       [](const RootOnlyFile& t) {
         // Readable by root alone is no obstacle: the rule is about who may change the file, and
         // this test reads as root.
         Write(t.Folder("etc") / "Kvarel.ini", "0123456789", 0600);
         return t.Base() / "etc" / "Kvarel.ini";
       },
       FileContents::Read, none},
      {"a link to such a file",
       [](const RootOnlyFile& t) {
         Write(t.Folder("etc") / "real.ini", "0123456789");
         fs::create_symlink(t.Base() / "etc" / "real.ini", t.Base() / "etc" / "Kvarel.ini");
         return t.Base() / "etc" / "Kvarel.ini";
       },
       FileContents::Read, none},
      {"a relative link up and down again",
       [](const RootOnlyFile& t) {
         Write(t.Folder("srv") / "Kvarel.ini", "0123456789");
         // A relative link counts from the folder it lies in, so this leads from etc up to the
         // base and down into srv. The call to Folder is an argument, so etc exists before the
         // link is made.
         fs::create_symlink("../srv/Kvarel.ini", t.Folder("etc") / "Kvarel.ini");
         return t.Base() / "etc" / "Kvarel.ini";
       },
       FileContents::Read, none},
      {"a folder on the way that is a link",
       [](const RootOnlyFile& t) {
         Write(t.Folder("srv/kvarel") / "Kvarel.ini", "0123456789");
         // Here etc itself is the link, so etc/Kvarel.ini is really srv/kvarel/Kvarel.ini.
         fs::create_symlink("srv/kvarel", t.Base() / "etc");
         return t.Base() / "etc" / "Kvarel.ini";
       },
       FileContents::Read, none},
      {"a name with .. in it",
       [](const RootOnlyFile& t) {
         Write(t.Folder("etc") / "Kvarel.ini", "0123456789");
         // Must exist although nothing is read from it, because the path goes into usr before ..
         // leads out again.
         t.Folder("usr");
         return t.Base() / "usr" / ".." / "etc" / "." / "Kvarel.ini";
       },
       FileContents::Read, none},
      {"a file everyone may write",
       [](const RootOnlyFile& t) {
         // The group may write as well with 0666, but the reason names the wider circle, any user.
         Write(t.Folder("etc") / "Kvarel.ini", "0123456789", 0666);
         return t.Base() / "etc" / "Kvarel.ini";
       },
       FileContents::NotRootOnly, says("в него может писать любой пользователь")},
      {"a file its group may write",
       [](const RootOnlyFile& t) {
         Write(t.Folder("etc") / "Kvarel.ini", "0123456789", 0664);
         return t.Base() / "etc" / "Kvarel.ini";
       },
       FileContents::NotRootOnly, says("в него может писать группа root")},
      {"a file of another user",
       [](const RootOnlyFile& t) {
         Write(t.Folder("etc") / "Kvarel.ini", "0123456789");
         // Mode 0644 lets only the owner write, so the owner is all that is wrong. The result of
         // chown is checked, since without the change the case would prove nothing.
         EXPECT_EQ(chown((t.Base() / "etc" / "Kvarel.ini").c_str(), kNobody, 0), 0);
         return t.Base() / "etc" / "Kvarel.ini";
       },
       FileContents::NotRootOnly, says("его владелец не root, а " + NameOf(kNobody))},
      {"a folder everyone may write",
       [](const RootOnlyFile& t) {
         Write(t.Folder("etc", 0777) / "Kvarel.ini", "0123456789");
         return t.Base() / "etc" / "Kvarel.ini";
       },
       FileContents::NotRootOnly,
       [](const fs::path& base) { return "в папку " + (base / "etc").string() + " может писать любой пользователь"; }},
      {"a sticky folder everyone may write, as /tmp",
       [](const RootOnlyFile& t) {
         // The sticky bit keeps users from removing or renaming each other's files, but anyone may
         // still create one here, so the folder is refused like one with 0777.
         Write(t.Folder("tmp", 01777) / "Kvarel.ini", "0123456789");
         return t.Base() / "tmp" / "Kvarel.ini";
       },
       FileContents::NotRootOnly,
       [](const fs::path& base) { return "в папку " + (base / "tmp").string() + " может писать любой пользователь"; }},
      {"a folder its group may write",
       [](const RootOnlyFile& t) {
         Write(t.Folder("etc", 0775) / "Kvarel.ini", "0123456789");
         return t.Base() / "etc" / "Kvarel.ini";
       },
       FileContents::NotRootOnly,
       [](const fs::path& base) { return "в папку " + (base / "etc").string() + " может писать группа root"; }},
      {"a folder of another user above the folder of the file",
       [](const RootOnlyFile& t) {
         Write(t.Folder("home/exam/etc") / "Kvarel.ini", "0123456789");
         // The folder directly above the file stays root's; the fault is one level higher. An
         // owner could rename etc away and put another in its place, so the check cannot stop at
         // the parent.
         EXPECT_EQ(chown((t.Base() / "home" / "exam").c_str(), kNobody, 0), 0);
         return t.Base() / "home" / "exam" / "etc" / "Kvarel.ini";
       },
       FileContents::NotRootOnly,
       [](const fs::path& base) {
         return "владелец папки " + (base / "home" / "exam").string() + " не root, а " + NameOf(kNobody);
       }},
      {"a link that leads into a folder everyone may write",
       [](const RootOnlyFile& t) {
         Write(t.Folder("drop", 01777) / "Kvarel.ini", "0123456789");
         // The link and its folder are in order, but the target lies in an open folder: both ways
         // have to pass.
         fs::create_symlink(t.Base() / "drop" / "Kvarel.ini", t.Folder("etc") / "Kvarel.ini");
         return t.Base() / "etc" / "Kvarel.ini";
       },
       FileContents::NotRootOnly,
       [](const fs::path& base) { return "в папку " + (base / "drop").string() + " может писать любой пользователь"; }},
      {"a way through a folder everyone may write and back",
       [](const RootOnlyFile& t) {
         Write(t.Folder("etc") / "Kvarel.ini", "0123456789");
         t.Folder("drop", 0777);
         // The file it ends at is in order, yet the way there leads through drop. Cancelling
         // "drop/.." in the text of the name would hide that folder and let the file be read.
         return t.Base() / "drop" / ".." / "etc" / "Kvarel.ini";
       },
       FileContents::NotRootOnly,
       [](const fs::path& base) { return "в папку " + (base / "drop").string() + " может писать любой пользователь"; }},
      {"nothing there",
       [](const RootOnlyFile& t) { return t.Folder("etc") / "Kvarel.ini"; },
       FileContents::Missing, says("его нет")},
      {"no folder on the way",
       [](const RootOnlyFile& t) { return t.Base() / "etc" / "Kvarel" / "Kvarel.ini"; },
       FileContents::Missing, says("его нет")},
      {"a link that leads nowhere",
       [](const RootOnlyFile& t) {
         fs::create_symlink("gone/Kvarel.ini", t.Folder("etc") / "Kvarel.ini");
         return t.Base() / "etc" / "Kvarel.ini";
       },
       FileContents::CannotOpen, says("это ссылка на файл, которого нет")},
      {"links in a circle",
       [](const RootOnlyFile& t) {
         // a.ini leads to b.ini and back. A link can be made before its target exists, so the
         // order of the two calls does not matter.
         fs::create_symlink("b.ini", t.Folder("etc") / "a.ini");
         fs::create_symlink("a.ini", t.Base() / "etc" / "b.ini");
         return t.Base() / "etc" / "a.ini";
       },
       FileContents::CannotOpen, says("ссылки ведут по кругу")},
      {"a folder in its place",
       [](const RootOnlyFile& t) { return t.Folder("etc/Kvarel.ini"); },
       FileContents::NotRegular, says("это папка, а не файл")},
      {"a named pipe in its place",
       [](const RootOnlyFile& t) {
         testfiles::MakePipe(t.Folder("etc") / "Kvarel.ini");
         return t.Base() / "etc" / "Kvarel.ini";
       },
       FileContents::NotRegular, says("это именованный канал, а не обычный файл")},
      {"a link to a device",
       [](const RootOnlyFile& t) {
         fs::create_symlink("/dev/zero", t.Folder("etc") / "Kvarel.ini");
         return t.Base() / "etc" / "Kvarel.ini";
       },
       FileContents::NotRegular, says("это устройство, а не обычный файл")},
      {"a file where a folder should be",
       [](const RootOnlyFile& t) {
         // Takes the name etc for a plain file, so the path cannot go on below it.
         Write(t.Base() / "etc", "x");
         return t.Base() / "etc" / "Kvarel.ini";
       },
       FileContents::CannotOpen, says("часть пути к нему - не папка")},
      {"one byte over the limit",
       [](const RootOnlyFile& t) {
         Write(t.Folder("etc") / "Kvarel.ini", "0123456789A");
         return t.Base() / "etc" / "Kvarel.ini";
       },
       FileContents::TooLarge, says("он больше 10 байт")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what is inside and leaves the base folder itself, which the fixture made once for all
    // the cases. Names such as etc are a folder in one case and a link or a file in another.
    for (const fs::directory_entry& entry : fs::directory_iterator(Base())) fs::remove_all(entry.path());
    // Comes before the watchdog and the read, as it both makes the files and returns the name to
    // read.
    const fs::path path = c.make(*this);
    testfiles::PipeWatchdog watchdog(path);
    const FileContents read = platform::ReadRootOnlyFile(path.string(), 10);
    EXPECT_FALSE(watchdog.Fired()) << "the open waited for a writer";
    EXPECT_EQ(read.outcome, c.outcome);
    EXPECT_EQ(platform::WhyNotRead(read, 10), c.why(Base()));
    // A refusal must not hand over content: even for the file one byte too long, bytes is empty.
    EXPECT_EQ(read.bytes, c.outcome == FileContents::Read ? "0123456789" : "");
  }
}

TEST_F(RootOnlyFile, ARelativeNameIsWalkedFromTheRoot) {
  Write(Folder("etc") / "Kvarel.ini", "x");
  const fs::path start = fs::current_path();
  // From here the relative name means the folder under the base; start is kept to go back to.
  fs::current_path(Base());
  const FileContents read = platform::ReadRootOnlyFile("etc/Kvarel.ini", 10);
  // Only the mode of etc changes, the file in it stays, so the difference between the two reads
  // comes from the folder alone.
  Folder("etc", 0777);
  const FileContents open = platform::ReadRootOnlyFile("etc/Kvarel.ini", 10);
  // The current folder belongs to the whole process, so later tests would otherwise start in this
  // one.
  fs::current_path(start);
  EXPECT_EQ(read.outcome, FileContents::Read);
  // The reason gives the full path although the name was relative.
  EXPECT_EQ(open.changedBy, "в папку " + (Base() / "etc").string() + " может писать любой пользователь");
}

TEST_F(RootOnlyFile, WhatTheUserMayNotReadOrPassCannotBeOpened) {
  // Two ways to be shut out: a file that only root may read in an open folder, and a readable file
  // in a folder that only root may enter. Both keep the rule about root, so the outcome is
  // CannotOpen and not NotRootOnly.
  Write(Folder("etc") / "Kvarel.ini", "x", 0600);
  Write(Folder("closed", 0700) / "Kvarel.ini", "x");
  for (const fs::path& path : {Base() / "etc" / "Kvarel.ini", Base() / "closed" / "Kvarel.ini"}) {
    FileContents read;
    {
      // Needed because root is not held back by these modes. It ends with the block, before the
      // outcome is checked.
      testfiles::AsOrdinaryUser user;
      read = platform::ReadRootOnlyFile(path.string(), 10);
    }
    EXPECT_EQ(read.outcome, FileContents::CannotOpen) << path;
    EXPECT_EQ(platform::WhyNotRead(read, 10), "нет права на чтение") << path;
  }
}

TEST_F(RootOnlyFile, WhatTheProgramsWriteIsBelieved) {
  // A strict mask, which takes all rights from group and others on creation. umask returns the old
  // mask, which is put back right after the write because it holds for the whole process.
  const mode_t previous = umask(077);
  // Neither xdg nor Kvarel is made beforehand, so the call has to create both, and what it creates
  // must itself pass the check.
  platform::ReplaceRegularFile((Base() / "xdg" / "Kvarel" / "Kvarel.ini").string(), "x\n");
  umask(previous);
  EXPECT_EQ(platform::ReadRootOnlyFile((Base() / "xdg" / "Kvarel" / "Kvarel.ini").string(), 10).outcome,
            FileContents::Read);
}

}  // namespace
