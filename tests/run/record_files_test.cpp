// Record files on disk: the durable write, and the copy into a
// share that is missing, refuses, appears later or hangs; what lies in the
// spool without being a record of the program's own stays there.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

#include "tests/support/hostile_files.h"
#include "tests/support/hanging_share.h"
#include "platform/runtime/durable_file.h"
#include "platform/runtime/share_copy.h"
#include "records/file_name.h"
#include "records/record_json.h"
#include "spool_record.h"
#include "testdata/bank.h"
#include "testdata/options.h"

// Tests the durable write and the copy from spool to share on real files, in a folder that each
// test has to itself. A test writes records into the spool, names spool and share with
// StartSharing, asks for another pass with ShareSoon, and calls WaitForShare before it looks at
// the share, because the copying goes on apart from the caller. Where the copying points outlives
// a single test, so the fixture's destructor turns it elsewhere before deleting the folders. The
// two tests with a hanging share put another copier in place; the last one also runs a whole
// program as a child process, which gets this environment.
extern char** environ;

namespace test_::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using records::Record;
using records::RecordFileName;
using records::RecordJson;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error, so compare against contents that are not empty.
std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Hidden names are listed too, so a temporary file left behind by a write shows up in the
// comparison. A folder that does not exist throws.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// Two samples differ in nothing but the id, which is what gives them separate files. Use eight
// lowercase hex digits: the copier's name check refuses seven digits or capitals.
Record Sample(const std::string& id) {
  Record record;
  record.id = id;
  record.program = "Kvarel 2.0";
  record.station = "room12-st03";
  record.surname = "Петров";
  record.group = "7А";
  record.started = record.updated = "2026-12-15T09:41:07+03:00";
  record.timeLeft = "20:00";
  return record;
}

// The time is fixed, so a record whose answers or version change keeps its name and a later write
// replaces the earlier file.
std::string NameOf(const Record& record) { return RecordFileName("2026-12-15_09-41-07", record); }

void SetModified(const fs::path& file, std::timespec when) {
  // UTIME_OMIT leaves the access time alone; the second entry is the modification time.
  const struct timespec times[2] = {{0, UTIME_OMIT}, when};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << file;
}

// The state letter of a process in /proc ('S' while it waits), or 0 when gone.
char ProcessState(pid_t process) {
  std::ifstream in("/proc/" + std::to_string(process) + "/stat");
  std::string line;
  std::getline(in, line);
  // The command name stands in parentheses and may itself hold blanks or a parenthesis, so the
  // last one is looked for: in "42 (a) b) S 1" the state is two characters after it. A process
  // that is gone leaves the line empty, and the search finds nothing.
  const std::size_t end = line.rfind(')');
  return end == std::string::npos || end + 2 >= line.size() ? 0 : line[end + 2];
}

class RecordFiles : public ::testing::Test {
 protected:
  RecordFiles() {
    // Makes the test's folder along with the spool, but not the share: a test that needs the share
    // there creates it itself.
    fs::create_directories(spool);
    // Set explicitly because the umask may leave the folder writable to the group, and nothing is
    // copied out of such a spool.
    fs::permissions(spool, fs::perms::owner_all);
  }
  ~RecordFiles() override {
    platform::StartSharing(dir / "none", dir / "none");  // lets go of this test's folders
    // Gives a copier still at work up to five seconds to finish before the folders are deleted
    // under it. The result is not looked at, so the removal goes ahead either way.
    platform::WaitForShare(5s);
    fs::remove_all(dir);
  }

  // Writes the record into the spool as the program does; returns its name.
  std::string Spool(const Record& record) {
    const std::string name = NameOf(record);
    // Spooling a changed record again overwrites its file, which is how the tests produce a newer
    // version.
    platform::WriteFileDurably(spool / name, RecordJson(record));
    return name;
  }

  // The process id and the test's name keep runs side by side apart. This member must stay ahead
  // of the two below, which are initialized from it in order of declaration.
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
  // The whole listing is compared, so a temporary file that outlived either write would fail here.
  EXPECT_EQ(Names(spool), std::set<std::string>{"a.json"});
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The mask drops the file type bits. What is left must be reading and writing for the owner
  // alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(RecordFiles, FailedWriteSaysWhatAndWhyAndKeepsTheOldVersion) {
  const fs::path file = spool / "a.json";
  platform::WriteFileDurably(file, "old");
  const fs::path open = dir / "open";
  struct Case {
    const char* name;
    std::function<void()> write;
    // The full message is compared, so a change of wording in the writer has to be made here as
    // well.
    std::string says;
  };
  // The cases run in order and build on each other: the group case creates the open folder, and
  // the later ones only change its mode or owner.
  std::vector<Case> cases = {
      {"folder under a file names the file",
       [&] { platform::MakePrivateFolder((file / "Kvarel" / "results").string()); },
       "«" + file.string() + "» — файл, а не папка, поэтому «" + (file / "Kvarel" / "results").string() +
           "» не создать."},
      {"record in a missing folder names the path",
       [&] { platform::WriteFileDurably(spool / "missing" / "a.json", "new"); },
       "путь «" + (spool / "missing").string() + "» ведёт в папку, которой нет."},
      {"spool its group may write to",
       [&] {
         fs::create_directories(open);
         // The mode is set after creation because the umask would otherwise take the group's write
         // bit away, and the case would test nothing.
         fs::permissions(open, fs::perms::owner_all | fs::perms::group_all, fs::perm_options::replace);
         platform::MakePrivateFolder(open.string());
       },
       "в папку «" + open.string() + "» могут писать и другие учётные записи."},
      {"spool others may write to",
       [&] {
         fs::permissions(open, fs::perms::owner_all | fs::perms::others_write | fs::perms::others_exec,
                         fs::perm_options::replace);
         platform::MakePrivateFolder(open.string());
       },
       "в папку «" + open.string() + "» могут писать и другие учётные записи."},
  };
  // Only root may give a folder to another account, so this case is added just for such a run.
  if (::geteuid() == 0) {
    cases.push_back({"spool of another account",
                     [&] {
                       // Back to a private mode first, so that the owner is the one thing left to
                       // object to.
                       fs::permissions(open, fs::perms::owner_all, fs::perm_options::replace);
                       ASSERT_EQ(::chown(open.c_str(), 65534, 65534), 0);
                       platform::MakePrivateFolder(open.string());
                     },
                     "папка «" + open.string() + "» принадлежит другой учётной записи."});
  }
  for (const auto& c : cases) {
    try {
      c.write();
      // Reached only if nothing was thrown. An exception of another type is not caught here and
      // fails the test as well.
      ADD_FAILURE() << c.name << ": written";
    } catch (const platform::EWriteError& error) {
      EXPECT_EQ(error.what(), c.says) << c.name;
    }
  }
  // The first case used this file as if it were a folder on the path; it has to come through
  // unchanged.
  EXPECT_EQ(Contents(file), "old");
}

// Ties the function that makes names to the one that recognizes them. If one changed without the
// other, the program's own records would stay in the spool or strange files would be carried out
// of it.
TEST_F(RecordFiles, CopierKnowsTheNamesTheProgramGivesAndNoOthers) {
  const struct {
    const char* name;
    const char* time;
    std::string station, surname, group;
  } given[] = {
      {"plain parts", "2026-12-15_09-41-07", "room12-st03", "Петров", "7А"},
      {"parts holding underscores", "2026-12-15_09-41-07", "room_12", "Петров_Иванов", "7_А"},
      {"empty parts", "2026-12-15_09-41-07", "", "", ""},
      {"parts with a way up and line breaks", "2026-12-15_09-41-07", "../..", "a/b\\c\n", ".hidden"},
      {"characters Windows refuses", "2026-12-15_09-41-07", "a:b", "*?", "<>|\""},
      {"parts at their longest", "2026-12-15_09-41-07", std::string(300, 'x'), std::string(100, 'x') + "Ж",
       std::string(60, '.')},
      {"a clock far in the future", "12026-01-01_00-00-00", "st", "Петров", "7А"},
  };
  for (const auto& g : given) {
    // The id stays valid throughout, so a refusal points to the time or to one of the three free
    // texts.
    Record record = Sample("0123abcd");
    record.station = g.station;
    record.surname = g.surname;
    record.group = g.group;
    EXPECT_TRUE(IsRecordFileName(RecordFileName(g.time, record))) << g.name;
  }
  // Near misses, most of them a proper name with one thing wrong. The last is well formed but too
  // long: 20 bytes up to the station, 240 for it and 18 after make 278, while a Linux file name
  // holds at most 255.
  const struct {
    const char* name;
    std::string file;
  } others[] = {
      {"a name of no record's shape", "notes.json"},
      {"the program's temporary file", ".kvarel-a1B2c3"},
      {"another extension", "2026-12-15_09-41-07_st_Петров_7А_9f3c01aa.json.bak"},
      {"an id of seven digits", "2026-12-15_09-41-07_st_Петров_7А_9f3c01a.json"},
      {"an id in capitals", "2026-12-15_09-41-07_st_Петров_7А_9F3C01AA.json"},
      {"no station, surname and group", "2026-12-15_09-41-07_9f3c01aa.json"},
      {"two parts where three belong", "2026-12-15_09-41-07_st_Петров_9f3c01aa.json"},
      {"a time of day with colons", "2026-12-15_09:41:07_st_Петров_7А_9f3c01aa.json"},
      {"a hidden name", ".2026-12-15_09-41-07_st_Петров_7А_9f3c01aa.json"},
      {"a station with a leading dot", "2026-12-15_09-41-07_.st_Петров_7А_9f3c01aa.json"},
      {"a line break", "2026-12-15_09-41-07_st_Пет\nров_7А_9f3c01aa.json"},
      {"a backslash", "2026-12-15_09-41-07_st_..\\..\\x_7А_9f3c01aa.json"},
      {"longer than a file name may be", "2026-12-15_09-41-07_" + std::string(240, 'x') + "_a_b_9f3c01aa.json"},
  };
  for (const auto& o : others) EXPECT_FALSE(IsRecordFileName(o.file)) << o.name;
}

TEST_F(RecordFiles, LargestRecordTheProgramWritesIsCarried) {
  // Every text at its longest, of characters JSON writes as six bytes each.
  const auto longest = [](std::size_t characters) { return std::string(characters, '\x01'); };
  Record record = Sample("0123abcd");
  // With the slash this makes a path of 4096 characters.
  record.testPath = "/" + longest(4095);
  record.surname = longest(255);  // what the registration dialog takes
  record.group = longest(255);
  // Fills every question the bank can hold, since the bound has to hold for the sum of all the
  // texts and not for one question.
  for (int position = 1; position <= kMaxQuestions; ++position) {
    record.questions.push_back(
        {position, position, longest(kQuestionTextCapacity), kMaxAnswers, longest(kAnswerTextCapacity), 1});
    // Shuffled answers and a section's title, of more bytes than any title has.
    record.questions.back().shown = kMaxAnswers;
    record.questions.back().section = longest(test_::kMaxSectionTitle);
    record.answerOrders.push_back({8, 7, 6, 5, 4, 3, 2, 1});
  }
  const std::string json = RecordJson(record);
  // The copier leaves a larger file in the spool, as a test below shows. Raising a capacity of the
  // bank without this limit would strand the longest records, and this line would tell.
  EXPECT_LE(json.size(), kMaxRecordFileBytes);
  // Size is not enough: the check of the contents must also accept a record this large.
  EXPECT_TRUE(IsRecordJson(json));
}

TEST_F(RecordFiles, ShareMissingThenAppearingGetsEachRecordOnceAtTheNextStart) {
  const Record one = Sample("00000001");
  Record two = Sample("00000002");
  const std::string first = Spool(one);
  // The share's folder does not exist yet, so this pass carries nothing and the record waits in
  // the spool.
  platform::StartSharing(spool, share);
  ASSERT_TRUE(platform::WaitForShare(5s));
  EXPECT_FALSE(fs::exists(share)) << "a share that is not mounted is not made";

  fs::create_directories(share);
  const std::string second = Spool(two);
  // Nothing asks for the first record by name. It arrives because a pass takes whatever the spool
  // still holds, not just the newest write.
  platform::StartSharing(spool, share);  // the next program start
  ASSERT_TRUE(platform::WaitForShare(5s));
  EXPECT_EQ(Names(share), (std::set<std::string>{first, second}));
  EXPECT_EQ(Contents(share / first), RecordJson(one));

  two.answered = 1;
  two.questions.push_back({1, 3, "Третий", 2, "два", 1});
  // From here the record has the same name but other bytes, so the copy already in the share must
  // be replaced.
  ++two.version;
  Spool(two);
  platform::ShareSoon();
  ASSERT_TRUE(platform::WaitForShare(5s));
  EXPECT_EQ(Names(share), (std::set<std::string>{first, second})) << "same name, no second copy";
  EXPECT_EQ(Contents(share / second), RecordJson(two));
}

// The share's copy is told by its bytes, never by the spool file's time: the
// copy's time is the share's own, which a look at the share compares with the
// share's clock, and a station's clock may be anything.
TEST_F(RecordFiles, ShareCopyIsTheSpoolsBytesWithTheSharesTime) {
  // Two versions of one size: right answers 1 and 2.
  Record older = Sample("00000003");
  // One digit against one digit keeps the JSON the same length, so size cannot tell these two
  // versions apart; 10 takes a digit more and makes the third longer.
  older.right = 1;
  Record newer = older;
  newer.right = 2;
  newer.version = 1;
  Record longer = older;
  longer.right = 10;
  longer.version = 2;
  const std::timespec stationClock{1000000000, 0};  // 2001, far from the share's clock
  const struct {
    const char* name;
    const Record& next;
    bool rewritten;
  } cases[] = {
      {"the same bytes stay as they are", older, false},
      {"another version of the same size and time", newer, true},
      {"another size", longer, true},
  };
  for (const auto& c : cases) {
    // Each case starts from an empty share, so the first pass always makes a fresh copy whose
    // inode can be compared later.
    fs::remove_all(share);
    fs::create_directories(share);
    const std::string name = Spool(older);
    SetModified(spool / name, stationClock);
    platform::StartSharing(spool, share);
    ASSERT_TRUE(platform::WaitForShare(5s)) << c.name;
    struct stat first {};
    ASSERT_EQ(::stat((share / name).c_str(), &first), 0) << c.name;
    // A minute's leeway allows for a slow run. The station's clock is decades away, so a time
    // carried over from the spool could not pass.
    EXPECT_NEAR(static_cast<double>(first.st_mtim.tv_sec), static_cast<double>(std::time(nullptr)), 60)
        << c.name << ": the copy has the share's time of writing";

    Spool(c.next);
    // Gives the new spool file the time of the old one. In the second case neither size nor time
    // shows the change, and only a comparison of bytes finds it.
    SetModified(spool / name, stationClock);
    platform::ShareSoon();
    ASSERT_TRUE(platform::WaitForShare(5s)) << c.name;
    struct stat second {};
    ASSERT_EQ(::stat((share / name).c_str(), &second), 0) << c.name;
    EXPECT_EQ(Contents(share / name), RecordJson(c.next)) << c.name;
    // A replaced copy is a new file under the old name and has another inode number; an unchanged
    // number means that the copy was left alone.
    EXPECT_EQ(second.st_ino != first.st_ino, c.rewritten) << c.name;
  }
}

TEST_F(RecordFiles, ShareThatRefusesIsTriedAgainAtTheNextWrite) {
  // A file where the share's folder should be refuses every copy, as a
  // read-only or full share does.
  std::ofstream(share) << "";
  const Record record = Sample("00000004");
  const std::string name = Spool(record);
  platform::StartSharing(spool, share);
  // True says that the copier has finished, not that it copied anything: here every copy was
  // refused.
  ASSERT_TRUE(platform::WaitForShare(5s));
  fs::remove(share);
  fs::create_directories(share);
  // Nothing new was written since the refusal, so the record that arrives is the one left over
  // from the failed pass.
  platform::ShareSoon();
  ASSERT_TRUE(platform::WaitForShare(5s));
  EXPECT_EQ(Contents(share / name), RecordJson(record));
}

TEST_F(RecordFiles, OnlyTheProgramsOwnRecordsLeaveTheSpool) {
  fs::create_directories(share);
  const fs::path outside = dir / "outside.json";
  const std::string record = RecordJson(Sample("0000000a"));
  platform::WriteFileDurably(outside, record);
  const auto write = [](const std::string& bytes) {
    // The bytes are captured by value because the function runs later, when the string passed in
    // is gone.
    return [bytes](const fs::path& file) { platform::WriteFileDurably(file, bytes); };
  };
  // JSON allows blanks after the object: a record padded to a size.
  const auto padded = [&](std::size_t size) { return record + std::string(size - record.size(), ' '); };
  struct Case {
    const char* name;
    // Takes the path as an argument, since most names are given only in the loop below.
    std::function<void(const fs::path&)> make;
    bool carried;
    std::string file;  // a record's name when empty
  };
  std::vector<Case> cases = {
      {"a record as the program writes it", write(record), true, ""},
      {"a record as large as a record may be", write(padded(kMaxRecordFileBytes)), true, ""},
      {"a record one byte larger", write(padded(kMaxRecordFileBytes + 1)), false, ""},
      {"a link to an endless device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, false, ""},
      {"a link to a record outside the spool", [&](const fs::path& f) { fs::create_symlink(outside, f); },
       false, ""},
      {"a named pipe", [](const fs::path& f) { testfiles::MakePipe(f); }, false, ""},
      {"a folder", [](const fs::path& f) { fs::create_directory(f); }, false, ""},
      {"a record of the first format, left by an older program",
       write(R"({"format": "kvarel-result/1", "surname": "Петров"})"), true, ""},
      {"JSON of another format", write(R"({"format": "kvarel-result/3", "surname": "Петров"})"), false, ""},
      {"the format's name alone", write("kvarel-result/2"), false, ""},
      {"a JSON list", write(R"([{"format": "kvarel-result/2"}])"), false, ""},
      {"a record under a name of no record's shape", write(record), false, "notes.json"},
      {"a record under a hidden name", write(record), false, ".kvarel-a1B2c3"},
  };
  // Without root a file cannot be handed to another account, so the case is left out then.
  if (::geteuid() == 0) {
    cases.push_back({"a record of another account",
                     [&](const fs::path& f) {
                       platform::WriteFileDurably(f, record);
                       ASSERT_EQ(::chown(f.c_str(), 65534, 65534), 0);
                     },
                     false, ""});
  }
  fs::path pipe;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    char id[9];
    // The case's index becomes the id: case 12 gets 0000000c, so no two cases share a file.
    std::snprintf(id, sizeof id, "%08x", static_cast<unsigned>(i));
    // A case without a name of its own gets a proper record name, so that a refusal is due to what
    // the file is or holds.
    if (cases[i].file.empty()) cases[i].file = NameOf(Sample(id));
    cases[i].make(spool / cases[i].file);
    // The status is taken without following links; otherwise the link cases would be judged by
    // their targets.
    if (fs::is_fifo(fs::symlink_status(spool / cases[i].file))) pipe = spool / cases[i].file;
  }
  // Opening a named pipe for reading normally blocks until a writer comes, so a copier that did so
  // would hang here. The watchdog has to be in place before the copying starts.
  testfiles::PipeWatchdog watchdog(pipe);
  platform::StartSharing(spool, share);
  ASSERT_TRUE(platform::WaitForShare(5s));
  EXPECT_FALSE(watchdog.Fired()) << "the copier waited for a writer";
  for (const Case& c : cases) {
    // Looks at the name itself, so a link copied as a link would count as carried even if it led
    // nowhere.
    EXPECT_EQ(fs::exists(fs::symlink_status(share / c.file)), c.carried) << c.name;
    if (c.carried) {
      EXPECT_EQ(Contents(share / c.file), Contents(spool / c.file)) << c.name;
    }
  }
}

TEST_F(RecordFiles, NothingLeavesASpoolThatOthersMayChange) {
  fs::create_directories(share);
  const std::string name = Spool(Sample("0000000b"));
  struct Case {
    const char* name;
    std::function<void()> open;
  };
  std::vector<Case> cases = {
      {"its group may write to it",
       [&] { fs::permissions(spool, fs::perms::owner_all | fs::perms::group_all, fs::perm_options::replace); }},
      {"others may write to it",
       [&] {
         fs::permissions(spool, fs::perms::owner_all | fs::perms::others_write | fs::perms::others_exec,
                         fs::perm_options::replace);
       }},
  };
  if (::geteuid() == 0)
    cases.push_back({"another account owns it", [&] { ASSERT_EQ(::chown(spool.c_str(), 65534, 65534), 0); }});
  // Each round opens the spool up, runs a pass and makes it private again, so the next case fails
  // for its own reason alone.
  for (const Case& c : cases) {
    c.open();
    platform::StartSharing(spool, share);
    ASSERT_TRUE(platform::WaitForShare(5s)) << c.name;
    EXPECT_FALSE(fs::exists(share / name)) << c.name;
    fs::permissions(spool, fs::perms::owner_all, fs::perm_options::replace);
    // Undoes the change of owner; in the other cases it sets the owner the folder already has.
    ASSERT_EQ(::chown(spool.c_str(), ::geteuid(), ::getegid()), 0);
  }
  // The record is the same one all along, so its arrival now shows that the state of the folder
  // had held it back.
  platform::ShareSoon();
  ASSERT_TRUE(platform::WaitForShare(5s));
  EXPECT_TRUE(fs::exists(share / name)) << "once private, the spool is copied";
}

TEST_F(RecordFiles, CopierFindingAnotherAtWorkOnTheSpoolLeavesItToIt) {
  fs::create_directories(share);
  const std::string name = Spool(Sample("0000000c"));
  // A flock belongs to the open file, so this one stands in the copier's way although the test
  // started the copier. O_CLOEXEC matters: a copier that inherited the descriptor would keep the
  // lock alive after the close below.
  const int other = ::open(spool.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  platform::StartSharing(spool, share);
  EXPECT_TRUE(platform::WaitForShare(5s)) << "the copier ends at once";
  EXPECT_FALSE(fs::exists(share / name));
  ::close(other);
  platform::ShareSoon();
  ASSERT_TRUE(platform::WaitForShare(5s));
  // Closing the descriptor released the lock, and the next pass takes the record that the earlier
  // one left.
  EXPECT_TRUE(fs::exists(share / name));
}

TEST_F(RecordFiles, HangingShareHoldsUpNobodyWhoAsks) {
  HangingShare hanging(dir / "hanging");
  Spool(Sample("0000000d"));
  platform::StartSharing(spool, hanging.Share(), hanging.Copier());
  // Asked while the copier hangs; asked before it starts, it would take them too.
  for (int i = 0; i < 500 && hanging.Copiers().empty(); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(hanging.Copiers().size(), 1u) << "the copier starts";
  // Had asking waited for the copy, this loop would never end.
  for (const char* id : {"0000000e", "0000000f", "00000010"}) {
    Spool(Sample(id));
    platform::ShareSoon();
  }
  // False means that the wait ran out with the copier still hanging.
  EXPECT_FALSE(platform::WaitForShare(100ms)) << "the program ends without the share";
  EXPECT_EQ(hanging.Copiers().size(), 1u) << "one copier at a time";
  hanging.Release();
  ASSERT_TRUE(platform::WaitForShare(5s));
  // Three requests came in during the first pass and share one further pass: one and one make two,
  // not four.
  EXPECT_EQ(hanging.Copiers().size(), 2u) << "what was asked meanwhile takes one more pass";
}

TEST_F(RecordFiles, ProgramEndsWithinTwoSecondsOfItsWindowWhileTheShareHangs) {
  HangingShare hanging(dir / "hanging");
  Spool(Sample("00000011"));
  // The program as installed, with the hanging copier in place of its own.
  const fs::path bin = dir / "bin";
  // The program looks for its copier in its own folder, so both are copied side by side and the
  // hanging one takes the copier's name.
  fs::create_directories(bin);
  fs::copy_file(KVAREL_RECORD_END_PROBE, bin / "record_end_probe");
  fs::copy_file(hanging.Copier(), bin / platform::kShareCopierName);
  const std::string program = (bin / "record_end_probe").string();
  // The spawn call wants writable character arrays, and these strings must live until it returns.
  std::string spoolArgument = spool.string(), shareArgument = hanging.Share();
  char* argv[] = {const_cast<char*>(program.c_str()), spoolArgument.data(), shareArgument.data(), nullptr};

  int output[2];
  // Close-on-exec keeps both ends out of the child, apart from the write end duplicated as its
  // standard output, since a duplicate does not inherit the flag.
  ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  pid_t child = -1;
  const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(output[1]);
  // The parent's own write end had to be closed before reading: while it was open, the end of the
  // child's output would never be seen.
  ASSERT_EQ(spawned, 0);

  // Until the window would close, then to the program's end: its output ends
  // with it, since the copier holds none of it.
  const auto readUntil = [&](std::chrono::steady_clock::time_point deadline, std::string& text) {
    char chunk[256];
    for (;;) {
      // Worked out anew each round, so output arriving in pieces cannot stretch the deadline.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd ready{output[0], POLLIN, 0};
      if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
      const ssize_t n = ::read(output[0], chunk, sizeof chunk);
      // The end of the output also counts as success, so a caller waiting for the word itself has
      // to check the text too.
      if (n <= 0) return true;
      text.append(chunk, static_cast<std::size_t>(n));
      if (text == "finishing\n") return true;
    }
  };
  std::string text;
  // Ten seconds allow for a slow start. A program that ended early without the word fails the
  // comparison.
  const bool finishing = readUntil(std::chrono::steady_clock::now() + 10s, text) && text == "finishing\n";
  // The two seconds start once the word has been read. The text no longer changes, so this call
  // returns true at the end of the output.
  const bool ended = finishing && readUntil(std::chrono::steady_clock::now() + 2s, text);
  // A program still running is killed, or the waitpid below could block for good.
  if (!ended) ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(output[0]);
  ASSERT_TRUE(finishing) << text;
  EXPECT_TRUE(ended) << "the program was still there 2 s after its window closed";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  const std::vector<pid_t> copiers = hanging.Copiers();
  ASSERT_EQ(copiers.size(), 1u);
  // Sleeping, not gone: the copier outlived the program that started it.
  EXPECT_EQ(ProcessState(copiers[0]), 'S') << "the copier was to be left waiting on the share";
  // A process whose session id is its own id leads that session, so a hangup of the program's
  // terminal does not reach it.
  EXPECT_EQ(::getsid(copiers[0]), copiers[0]) << "the copier has a session of its own";
}

}  // namespace
}  // namespace test_::testing
