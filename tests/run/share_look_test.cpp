// The copier's look at a results folder for interrupted attempts, as the
// program asks for it after the operator's password: what it takes, the age
// it gives by the folder's clock, a folder that hangs; and the copier that
// leaves alone a later version another station put on the share.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/runtime/share_copy.h"
#include "platform/runtime/station.h"
#include "records/claims.h"
#include "records/file_name.h"
#include "records/record_json.h"
#include "share_pass.h"
#include "spool_record.h"
#include "tests/support/hanging_share.h"

namespace test_::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kTest(64, 'e');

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

std::string NameOf(const records::Record& r) { return records::RecordFileName("2026-12-15_09-41-07", r); }

class ShareLook : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir / "share");
    fs::create_directories(dir / "spool");
    fs::permissions(dir / "spool", fs::perms::owner_all, fs::perm_options::replace);
  }
  void TearDown() override { fs::remove_all(dir); }

  void Put(const fs::path& folder, const records::Record& r, int secondsAgo = 0) {
    const fs::path file = folder / NameOf(r);
    std::ofstream(file) << records::RecordJson(r);
    const timespec when[2] = {{std::time(nullptr) - secondsAgo, 0}, {std::time(nullptr) - secondsAgo, 0}};
    ::utimensat(AT_FDCWD, file.c_str(), when, 0);
  }
  static records::Record Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string error;
    return records::ReadRecord(std::string{std::istreambuf_iterator<char>(in), {}}, error).value_or(records::Record{});
  }

  const fs::path dir = fs::temp_directory_path() / ("kvarel_look_" + std::to_string(::getpid()));
};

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
  fs::create_symlink(share / NameOf(Attempt("00000001")), share / NameOf(Attempt("00000005")));
  ::mkfifo((share / NameOf(Attempt("00000006"))).c_str(), 0600);

  const auto looked = platform::LookAtFolders({share.string()}, kTest, 5s);
  ASSERT_EQ(looked.size(), 1u);
  ASSERT_TRUE(looked[0]);
  std::map<std::string, long> ages;
  for (const platform::FolderRecord& found : *looked[0]) {
    std::string error;
    EXPECT_TRUE(records::ReadRecord(found.bytes, error)) << found.name << ": " << error;
    ages[found.name] = found.unchangedSeconds;
  }
  ASSERT_EQ(ages.size(), 3u) << "the records of the test, the finished one too, no link, no pipe";
  EXPECT_NEAR(ages[NameOf(finished)], 300, 5);
  EXPECT_NEAR(ages[NameOf(Attempt("00000001"))], 120, 5);
  EXPECT_NEAR(ages[NameOf(Attempt("00000002"))], 0, 5);
}

TEST_F(ShareLook, AFolderThatHangsGivesNothingWithinTheWait) {
  HangingShare hanging(dir / "hanging");
  const auto started = std::chrono::steady_clock::now();
  const auto looked =
      platform::LookAtFolders({(dir / "share").string(), hanging.Share()}, kTest, 300ms, hanging.Copier());
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
  ASSERT_EQ(looked.size(), 2u);
  EXPECT_FALSE(looked[1]) << "the hanging folder";
  hanging.Release();
}

TEST_F(ShareLook, CopierLeavesALaterVersionOrAHigherClaimOnTheShareAndKeepsItsOwnBeside) {
  const struct {
    const char* name;
    int spool, spoolClaim, share, shareClaim;
    int kept;   // the version the share holds after the pass
    bool fork;  // the spool's copy kept beside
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
    fs::remove_all(dir / "share");
    fs::create_directories(dir / "share");
    records::Record ours = Attempt("0badcafe"), theirs = Attempt("0badcafe");
    ours.version = c.spool;
    ours.claim = c.spoolClaim;
    theirs.version = c.share;
    theirs.claim = c.shareClaim;
    if (c.shareClaim > 0) theirs.resumes = {{"2026-12-15T10:42:07+03:00", "st14", 0, 3}};
    Put(dir / "share", theirs, 60);
    Put(dir / "spool", ours);
    if (!c.nextClaimBy.empty())
      std::ofstream(dir / "share" / records::ClaimFileName(NameOf(ours), 1)) << c.nextClaimBy << "\nx\n";
    EXPECT_TRUE(CopyRecords((dir / "spool").string(), (dir / "share").string())) << c.name;
    EXPECT_EQ(Read(dir / "share" / NameOf(ours)).version, c.kept) << c.name;
    const fs::path fork = dir / "share" / records::ForkFileName(NameOf(ours), ours);
    EXPECT_EQ(fs::exists(fork), c.fork) << c.name;
    if (c.fork) {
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
  r.claim = 1;
  Put(share, r, 120);
  const auto ask = [&](int claim) -> std::optional<records::ClaimAnswer> {
    const auto said = platform::AskToClaim(share.string(), NameOf(r), claim, 5s);
    if (!said) return std::nullopt;
    return records::ReadClaimAnswer(*said);
  };
  std::ofstream(share / records::ClaimFileName(NameOf(r), 2)) << "st14\n2026-12-15T10:42:07+03:00\n";
  const auto lost = ask(1);
  ASSERT_TRUE(lost);
  EXPECT_EQ(lost->outcome, records::ClaimAnswer::Taken);
  EXPECT_EQ(lost->claim.station, "st14");
  EXPECT_EQ(lost->claim.number, 2);
  EXPECT_FALSE(fs::exists(share / records::ClaimFileName(NameOf(r), 3))) << "no claim above the one lost";

  fs::remove(share / records::ClaimFileName(NameOf(r), 2));
  const auto won = ask(1);
  ASSERT_TRUE(won);
  EXPECT_EQ(won->outcome, records::ClaimAnswer::Claimed);
  EXPECT_EQ(won->claim.number, 2);
  EXPECT_TRUE(fs::exists(share / records::ClaimFileName(NameOf(r), 2)));
  EXPECT_FALSE(platform::AskToClaim(share.string(), "../" + NameOf(r), 1, 5s)) << "no record's name";

  HangingShare hanging(dir / "hanging");
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(platform::AskToClaim(hanging.Share(), NameOf(r), 1, 300ms, hanging.Copier()));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
  hanging.Release();
}

}  // namespace
}  // namespace test_::testing
