// The copier's look at a results folder for interrupted attempts, as the
// program asks for it after the operator's password: what it takes, the age
// it gives by the folder's clock, a folder that hangs, a folder too full or
// with records too large, the program's reading of the answer; and the copier
// that leaves alone a later version another station put on the share.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iomanip>
#include <map>
#include <sstream>

#include "platform/runtime/share_copy.h"
#include "platform/runtime/share_protocol.h"
#include "platform/runtime/station.h"
#include "records/claims.h"
#include "records/file_name.h"
#include "records/record_json.h"
#include "look.h"
#include "share_pass.h"
#include "spool_record.h"
#include "tests/support/hanging_share.h"

namespace test_::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// 64 characters, the length of a SHA-256 in hex. Attempt stores it and the looks ask for it, so
// records made by Attempt match unless a test changes the digest.
const std::string kTest(64, 'e');

// Two calls with one id give equal records, so a test can work out a file's name again with
// NameOf(Attempt(id)) instead of keeping the record.
records::Record Attempt(const std::string& id) {
  records::Record r;
  r.id = id;
  r.station = "st-01";
  r.testSha256 = kTest;
  r.surname = "Петров";
  r.group = "7А";
  r.started = r.updated = "2026-12-15T09:41:07+03:00";
  r.timeLeft = "15:00";
  r.order = {1};
  r.onScreen = 1;
  return r;
}

// The start time in the name is given apart from r.started, so a test can order files by name
// while their contents keep the same times.
std::string NameOf(const records::Record& r, const std::string& start = "2026-12-15_09-41-07") {
  return records::RecordFileName(start, r);
}

// Gives each test an empty share and spool under one temporary folder. SetUp removes the folder
// first, so leftovers of a run that was cut short do not count as records.
class ShareLook : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir / "share");
    fs::create_directories(dir / "spool");
    // Replaces the mode the umask gave, leaving the spool to its owner alone.
    fs::permissions(dir / "spool", fs::perms::owner_all, fs::perm_options::replace);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Writes the record under its proper name and then sets the file's times back by secondsAgo. The
  // stream has to be closed before the times are set, since a later write would make the file new
  // again; the temporary closes at the end of its statement.
  void Put(const fs::path& folder, const records::Record& r, int secondsAgo = 0,
           const std::string& start = "2026-12-15_09-41-07") {
    const fs::path file = folder / NameOf(r, start);
    std::ofstream(file) << records::RecordJson(r);
    const timespec when[2] = {{std::time(nullptr) - secondsAgo, 0}, {std::time(nullptr) - secondsAgo, 0}};
    ::utimensat(AT_FDCWD, file.c_str(), when, 0);
  }
  // Gives a default Record when the file is absent or unreadable, so a failed read shows up as a
  // wrong version in the caller's check.
  static records::Record Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string error;
    return records::ReadRecord(std::string{std::istreambuf_iterator<char>(in), {}}, error).value_or(records::Record{});
  }

  // The process id keeps test processes running side by side out of each other's folders.
  const fs::path dir = fs::temp_directory_path() / ("kvarel_look_" + std::to_string(::getpid()));
};

// Seven entries go into the share and three should come back. The others are a record of a
// different test, a text file, a link and a pipe.
TEST_F(ShareLook, TakesTheRecordsOfTheTestFinishedOrNotWithTheirAgeByTheFoldersClock) {
  const fs::path share = dir / "share";
  Put(share, Attempt("00000001"), 120);
  Put(share, Attempt("00000002"));
  records::Record finished = Attempt("00000003");
  finished.finished = true;
  Put(share, finished, 300);
  records::Record other = Attempt("00000004");
  other.testSha256 = std::string(64, 'f');
  Put(share, other, 300);
  std::ofstream(share / "notes.txt") << "x";
  // The link points to a record that would match, so following it would add a fourth result.
  fs::create_symlink(share / NameOf(Attempt("00000001")), share / NameOf(Attempt("00000005")));
  ::mkfifo((share / NameOf(Attempt("00000006"))).c_str(), 0600);

  const auto looked = platform::LookAtFolders({share.string()}, kTest, 5s);
  ASSERT_EQ(looked.size(), 1u);
  ASSERT_TRUE(looked[0]);
  // Keyed by name, so the checks do not depend on the order of the answer.
  std::map<std::string, long> ages;
  for (const platform::FolderRecord& found : looked[0]->records) {
    std::string error;
    EXPECT_TRUE(records::ReadRecord(found.bytes, error)) << found.name << ": " << error;
    ages[found.name] = found.unchangedSeconds;
  }
  ASSERT_EQ(ages.size(), 3u) << "the records of the test, the finished one too, no link, no pipe";
  // The margin of 5 seconds allows for the time between writing the files and looking at them.
  EXPECT_NEAR(ages[NameOf(finished)], 300, 5);
  EXPECT_NEAR(ages[NameOf(Attempt("00000001"))], 120, 5);
  EXPECT_NEAR(ages[NameOf(Attempt("00000002"))], 0, 5);
}

// The wait is 300 ms and the bound 1 s, which leaves room for starting and stopping the copier.
// The hanging folder still has its own entry in the result, empty and marked incomplete.
TEST_F(ShareLook, AFolderThatHangsGivesNothingWithinTheWait) {
  HangingShare hanging(dir / "hanging");
  Put(dir / "spool", Attempt("00000001"));
  const auto started = std::chrono::steady_clock::now();
  const auto looked =
      platform::LookAtFolders({(dir / "spool").string(), hanging.Share()}, kTest, 300ms, hanging.Copier());
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
  ASSERT_EQ(looked.size(), 2u);
  ASSERT_TRUE(looked[1]) << "stopped, it said nothing";
  EXPECT_TRUE(looked[1]->records.empty());
  EXPECT_FALSE(looked[1]->complete);
  hanging.Release();
}

// A folder that would once have given nothing at all: the station's attempt,
// the latest, is answered, and every other file is answered, passed over or
// left unopened, and counted. A copier out of time (a busy machine, a slow
// share) opens fewer files and counts the rest as unopened.
TEST_F(ShareLook, ATooFullFolderStillAnswersItsLatestAttemptAndCountsTheRest) {
  // Each row fills a fresh folder around one genuine attempt. The skipped column is a lower bound,
  // because a copier short of time leaves more files unopened and skips fewer.
  const struct {
    const char* name;
    int records;          // unfinished records of the test, older than the attempt
    std::size_t padding;  // bytes of surname each
    int brokenFiles;      // named as records, no record inside
    int tooLarge;         // records over the size a record may have
    bool hugeLatest;      // a record over the size limit, the latest of all
    int skipped;          // at least, whatever the copier's time
  } cases[] = {
      {"a broken file named as a record", 0, 0, 1, 0, false, 1},
      {"a record over the size limit", 0, 0, 0, 1, false, 1},
      {"a record with a 1 MB surname, the latest", 0, 0, 0, 0, true, 1},
      {"twenty records of 900 KB", 20, 900 << 10, 0, 0, false, 0},
      {"15,000 records", 15000, 0, 0, 0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir / "folder";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const records::Record genuine = Attempt("0000beef");
    Put(folder, genuine, 0, "2026-12-15_10-00-00");
    for (int n = 0; n < c.records + c.tooLarge; ++n) {
      // Eight hex digits, different for each n, so no file overwrites another: n = 19 gives
      // 10000013.
      records::Record planted = Attempt((std::ostringstream() << std::hex << std::setw(8) << std::setfill('0')
                                                              << (0x10000000 + n)).str());
      // The first c.records files get the row's padding. The rest get a surname that alone is as
      // long as the limit, so the whole record is over it.
      planted.surname += std::string(n < c.records ? c.padding : platform::kMaxRecordFileBytes, 'x');
      // The files are all written just now, so it is the 09-00-00 in the name that makes them
      // older than the genuine 10-00-00.
      Put(folder, planted, 0, "2026-12-15_09-00-00");
    }
    // Named 11-00-00, it sorts ahead of the genuine attempt, which must still come first in the
    // answer once this one is passed over.
    if (c.hugeLatest) {
      records::Record huge = Attempt("0000f00d");
      huge.surname += std::string(platform::kMaxRecordFileBytes, 'x');
      Put(folder, huge, 0, "2026-12-15_11-00-00");
    }
    // The name is the same on every turn, so brokenFiles can be only 0 or 1; a higher count would
    // need different ids for the sum below to hold.
    for (int n = 0; n < c.brokenFiles; ++n)
      std::ofstream(folder / NameOf(Attempt("0000dead"), "2026-12-15_11-00-00")) << "{\"format\": \"kvarel-result/1\",";
    // The leading 1 is the genuine attempt: the row of 15,000 records gives 15,001 files.
    const int files = 1 + c.records + c.tooLarge + c.brokenFiles + (c.hugeLatest ? 1 : 0);

    const auto looked = platform::LookAtFolders({folder.string()}, kTest, 10s);
    ASSERT_EQ(looked.size(), 1u);
    ASSERT_TRUE(looked[0]);
    ASSERT_FALSE(looked[0]->records.empty());
    EXPECT_EQ(looked[0]->records[0].name, NameOf(genuine, "2026-12-15_10-00-00")) << "the latest record comes first";
    EXPECT_TRUE(looked[0]->complete);
    // Each file has to end up in exactly one of the three counts, so none disappears from the
    // answer unnoticed.
    EXPECT_EQ(static_cast<int>(looked[0]->records.size()) + looked[0]->skipped + looked[0]->unread, files);
    EXPECT_GE(looked[0]->skipped, c.skipped);
    // For a folder with fewer files than kLookFiles the right side is negative and the check holds
    // by itself; it matters for the row of 15,000.
    EXPECT_GE(looked[0]->unread, files - platform::kLookFiles) << "no more files opened than a look may";
    std::size_t bytes = 0;
    for (const platform::FolderRecord& found : looked[0]->records) bytes += found.bytes.size();
    // Twenty surnames of 921,600 bytes come to 18,432,000 bytes, so that row tests the limit on
    // bytes while the row of 15,000 tests the limit on records.
    EXPECT_LE(bytes, platform::kLookAnswerBytes);
    EXPECT_LE(looked[0]->records.size(), static_cast<std::size_t>(platform::kLookRecords));
  }
}

// The copier's own look, its answer caught from its standard output.
platform::LookAnswer CopierLook(const fs::path& folder, std::chrono::milliseconds time) {
  // Placed beside the folder and not in it, so the look does not list its own answer.
  const fs::path caught = folder.parent_path() / "answer";
  // Text still in the stdio buffer has to leave before the descriptor is swapped, or it would land
  // in the answer file.
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  const int file = ::open(caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ::dup2(file, STDOUT_FILENO);
  ::close(file);
  const bool looked = LookAtFolder(folder.string(), kTest, time);
  // The look's buffered output has to be flushed while descriptor 1 still points to the file;
  // after the swap back it would go to the real output.
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  EXPECT_TRUE(looked);
  std::ifstream in(caught, std::ios::binary);
  return platform::ReadLookAnswer(std::string{std::istreambuf_iterator<char>(in), {}});
}

// However slowly the folder was listed, its latest attempt is answered.
TEST_F(ShareLook, ACopierOutOfTimeStillOpensTheNewestFile) {
  // The latest by name is written second, so neither the first nor the last file written would
  // pass for it.
  const fs::path folder = dir / "share";
  Put(folder, Attempt("00000001"), 0, "2026-12-15_09-00-00");
  Put(folder, Attempt("00000002"), 0, "2026-12-15_10-00-00");
  Put(folder, Attempt("00000003"), 0, "2026-12-15_08-00-00");
  // With no time at all, one file is opened and the other two are counted as unread. The listing
  // itself still counts as complete.
  const platform::LookAnswer answer = CopierLook(folder, 0ms);
  ASSERT_EQ(answer.records.size(), 1u);
  EXPECT_EQ(answer.records[0].name, NameOf(Attempt("00000002"), "2026-12-15_10-00-00"));
  EXPECT_EQ(answer.unread, 2);
  EXPECT_TRUE(answer.complete);
  // The same folder with enough time gives all three, so it was the time that held the others
  // back.
  EXPECT_EQ(CopierLook(folder, 10s).records.size(), 3u);
}

// The program's reading of a copier's answer, whole, cut short or forged.
TEST(LookAnswer, TakesWhatIsWholeAndNoMore) {
  // The fields are the name, the seconds unchanged and the bytes. The second record has spaces in
  // its name and an age of -1, which must both survive the round trip.
  const std::string a = platform::LookRecordEntry({"2026-12-15_09-41-07_st-01_Петров_7А_00000001.json", 5, "{}"});
  const std::string b = platform::LookRecordEntry({"2026-12-15_09-41-07_st 02_Иванов И_7А_00000002.json", -1, "[1]"});
  const std::string end = platform::LookEndEntry(3, 40);
  std::string tooMany;
  // The <= makes kLookRecords + 1 entries, one more than an answer holds. The extra one is added
  // to the 3 skipped of the end entry, which gives the 4 in the last row.
  for (int n = 0; n <= platform::kLookRecords; ++n) tooMany += a;
  // An entry that cannot be taken stops the reading: what came before it stays, and the answer is
  // incomplete. The end entry brings the skipped count, so a row that stops earlier has 0. The
  // handwritten entries give age, length and name; in the rows with a bad name the length 2 fits
  // "{}", so only the name is at fault. 1048577 is one byte over 1024 * 1024.
  const struct {
    const char* name;
    std::string output;
    std::size_t records;
    int skipped;
    bool complete;
  } cases[] = {
      {"a whole answer", a + b + end, 2, 3, true},
      {"names with spaces", b + end, 1, 3, true},
      {"nothing found", end, 0, 3, true},
      {"cut inside a record", a + b.substr(0, b.size() - 1), 1, 0, false},
      {"cut before its end", a + b, 2, 0, false},
      {"something after the end", a + end + a, 1, 3, false},
      {"a name that leaves the folder", "record 0 2 ../../x.json\n{}" + end, 0, 0, false},
      {"a hidden name", "record 0 2 .kvarel-x.json\n{}" + end, 0, 0, false},
      {"a length past the size limit", "record 0 1048577 x.json\n" + end, 0, 0, false},
      {"a length past the answer", "record 0 99 x.json\n{}" + end, 0, 0, false},
      {"a negative length", "record 0 -2 x.json\n{}" + end, 0, 0, false},
      {"a count past any folder", a + "skipped 2000000000 0\n", 1, 0, false},
      {"an unknown entry", "hello\n" + a + end, 0, 0, false},
      {"more records than an answer holds", tooMany + end, platform::kLookRecords, 4, true},
  };
  for (const auto& c : cases) {
    const platform::LookAnswer answer = platform::ReadLookAnswer(c.output);
    EXPECT_EQ(answer.records.size(), c.records) << c.name;
    EXPECT_EQ(answer.skipped, c.skipped) << c.name;
    EXPECT_EQ(answer.complete, c.complete) << c.name;
  }
  // Checks the contents of the whole answer, where the table above checks only counts.
  const platform::LookAnswer whole = platform::ReadLookAnswer(a + b + end);
  ASSERT_EQ(whole.records.size(), 2u);
  EXPECT_EQ(whole.records[1].name, "2026-12-15_09-41-07_st 02_Иванов И_7А_00000002.json");
  EXPECT_EQ(whole.records[1].unchangedSeconds, -1);
  EXPECT_EQ(whole.records[1].bytes, "[1]");
  EXPECT_EQ(whole.unread, 40);
}

// The claim is compared before the version. With version 30 under claim 0 in the spool and version
// 9 under claim 1 on the share, the share keeps 9 and the 30 goes into a fork. With equal claims
// the higher version wins and no fork is made.
TEST_F(ShareLook, CopierLeavesALaterVersionOrAHigherClaimOnTheShareAndKeepsItsOwnBeside) {
  const struct {
    const char* name;
    int spool, spoolClaim, share, shareClaim;
    int kept;   // the version the share holds after the pass
    bool fork;  // the spool's copy kept beside
    // Names the station in a claim file for claim 1 while both records are still at claim 0. From
    // another station it fences the spool's copy off; from this host it does not.
    std::string nextClaimBy = "";  // who made the claim above the spool's, not yet written under
  } cases[] = {
      {"another station continued it", 5, 0, 9, 0, 9, false},
      {"the spool's is the later", 9, 0, 5, 0, 9, false},
      {"a higher claim stays, though the spool's version is higher", 30, 0, 9, 1, 9, true},
      {"a claim another station made fences the spool's copy off", 9, 0, 5, 0, 5, true, "st14"},
      {"a claim this station made and lost the answer to fences nothing", 9, 0, 5, 0, 9, false,
       platform::HostName()},
  };
  for (const auto& c : cases) {
    // Only the share is emptied for each row. The spool's file is overwritten, since the id and
    // start time, and so the name, stay the same.
    fs::remove_all(dir / "share");
    fs::create_directories(dir / "share");
    records::Record ours = Attempt("0badcafe"), theirs = Attempt("0badcafe");
    ours.version = c.spool;
    ours.claim = c.spoolClaim;
    theirs.version = c.share;
    theirs.claim = c.shareClaim;
    // A record under a claim also carries the resumption that led to it, here by st14 from version
    // 3 on.
    if (c.shareClaim > 0) theirs.resumes = {{"2026-12-15T10:42:07+03:00", "st14", 0, 3}};
    Put(dir / "share", theirs, 60);
    Put(dir / "spool", ours);
    if (!c.nextClaimBy.empty())
      std::ofstream(dir / "share" / records::ClaimFileName(NameOf(ours), 1)) << c.nextClaimBy << "\nx\n";
    // The pass also succeeds when the share's version stays, so leaving a record alone does not
    // count as a failure.
    EXPECT_TRUE(CopyRecords((dir / "spool").string(), (dir / "share").string())) << c.name;
    EXPECT_EQ(Read(dir / "share" / NameOf(ours)).version, c.kept) << c.name;
    const fs::path fork = dir / "share" / records::ForkFileName(NameOf(ours), ours);
    EXPECT_EQ(fs::exists(fork), c.fork) << c.name;
    if (c.fork) {
      // The fork holds the spool's record unchanged, so the work done at this station is not lost.
      EXPECT_EQ(Read(fork), ours) << c.name;
      EXPECT_FALSE(IsRecordFileName(fork.filename().string())) << "a fork is never looked at nor copied again";
    }
  }
}

// The claim as the program asks the copier for it: an exclusive creation on
// the share, refused when another station made it first; a share that hangs
// answers nothing within the wait.
TEST_F(ShareLook, TheCopiersClaimIsMadeOnceAndNamesWhoHasIt) {
  const fs::path share = dir / "share";
  records::Record r = Attempt("0badcafe");
  // The record stands at claim 1, so the claim asked for below is number 2.
  r.claim = 1;
  Put(share, r, 120);
  // Empty when the copier gave no answer and also when its answer could not be read; the
  // ASSERT_TRUE after each call covers both.
  const auto ask = [&](int claim) -> std::optional<records::ClaimAnswer> {
    const auto said = platform::AskToClaim(share.string(), NameOf(r), claim, 5s);
    if (!said) return std::nullopt;
    return records::ReadClaimAnswer(*said);
  };
  // Another station's claim 2 is there before the question, so the exclusive creation fails and
  // the answer names its owner.
  std::ofstream(share / records::ClaimFileName(NameOf(r), 2)) << "st14\n2026-12-15T10:42:07+03:00\n";
  const auto lost = ask(1);
  ASSERT_TRUE(lost);
  EXPECT_EQ(lost->outcome, records::ClaimAnswer::Taken);
  EXPECT_EQ(lost->claim.station, "st14");
  EXPECT_EQ(lost->claim.number, 2);
  EXPECT_FALSE(fs::exists(share / records::ClaimFileName(NameOf(r), 3))) << "no claim above the one lost";

  // With the claim file gone, the same question wins number 2, which shows that the file alone
  // decided the first answer.
  fs::remove(share / records::ClaimFileName(NameOf(r), 2));
  const auto won = ask(1);
  ASSERT_TRUE(won);
  EXPECT_EQ(won->outcome, records::ClaimAnswer::Claimed);
  EXPECT_EQ(won->claim.number, 2);
  EXPECT_TRUE(fs::exists(share / records::ClaimFileName(NameOf(r), 2)));
  // A name that would lead out of the folder gets no answer, even though the record it ends in
  // exists.
  EXPECT_FALSE(platform::AskToClaim(share.string(), "../" + NameOf(r), 1, 5s)) << "no record's name";

  HangingShare hanging(dir / "hanging");
  const auto started = std::chrono::steady_clock::now();
  // The bound of 2 s leaves room over the 300 ms wait for ending the stuck copier.
  EXPECT_FALSE(platform::AskToClaim(hanging.Share(), NameOf(r), 1, 300ms, hanging.Copier()));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
  hanging.Release();
}

}  // namespace
}  // namespace test_::testing
