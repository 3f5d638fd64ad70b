// Which copy of one attempt may replace which on the share, and the claim
// made by an exclusive creation, on a folder held in memory.
#include "records/claims.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>

#include "records/file_name.h"
#include "records/record_json.h"
#include "sample_records.h"

namespace records::testing {
namespace {

// The attempt started on st12, written up to version 5 under no claim.
Record Line0(int version) {
  // The time used follows the version, 50 s at version 5 and 70 s at version 7, so copies of one
  // line differ as a run that really went on would.
  Record r = UnfinishedRecord();
  r.station = "st12";
  r.version = version;
  r.secondsUsed = 10 * version;
  return r;
}

// The same attempt continued on station under claim from the version taken.
Record Continued(const Record& taken, const std::string& station, int claim, int version) {
  // The resume entry notes the time used and the version of the copy taken. That version tells a
  // continuation that took v5 from one that took v7. The claim becomes a digit of the minute, so
  // claim 1 gives 10:41; a claim above 9 would spoil the time.
  Record r = taken;
  r.resumes.push_back({"2026-12-15T10:4" + std::to_string(claim) + ":00+03:00", station, taken.secondsUsed,
                       taken.version});
  // The claim is given, not counted up from the one taken, so that a case can also build a station
  // going on from its own spool under claim 0.
  r.claim = claim;
  r.version = version;
  r.secondsUsed = 10 * version;
  return r;
}

// The record is taken by value, so the caller's copy stays unfinished and can stand on the other
// side of the same case.
Record Finished(Record r) {
  r.finished = true;
  r.endedBy = "answers";
  // Finishing is one more write: st14 at version 9 becomes version 10, a later version of its own
  // line.
  ++r.version;
  return r;
}

// A record is there, its bytes differ from ours, and no higher claim awaits its first write. Cases
// that need one of these flags set spell out the ShareCopy themselves.
ShareCopy Holding(const Record& r) { return {true, r, false, false}; }

// DecideCopy is asked from the side of the station that holds ours and finds there on the share.
// Write replaces the copy, Nothing leaves it, Beside keeps ours without touching it, and
// SaveThenWrite keeps the other branch before replacing it.
TEST(Claims, TheReplaceRule) {
  const Record v5 = Line0(5), v7 = Line0(7);
  const Record st14 = Continued(v5, "st14", 1, 9);       // took v5
  const Record st14late = Continued(v7, "st14", 1, 9);   // took v7
  const Record st12spool = Continued(v5, "st12", 0, 8);  // st12 went on from its spool, the share silent
  // A second continuation, taken from st14 at version 9, so its record carries two resumes and
  // claim 2.
  const Record st13 = Continued(st14, "st13", 2, 11);
  // Only the id differs in kind. Version 9 is above v7, yet the case expects Beside, because
  // versions are compared only within one attempt.
  Record other = Line0(9);
  other.id = "00000bad";
  const struct {
    const char* name;
    Record ours;
    ShareCopy there;
    CopyStep step;
  } cases[] = {
      {"nothing there yet", v5, {}, CopyStep::Write},
      {"the very bytes there", v5, {true, v5, true, false}, CopyStep::Nothing},
      {"a later version of its own line", v7, Holding(v5), CopyStep::Write},
      {"an earlier version of its own line stays", v5, Holding(v7), CopyStep::Nothing},
      {"the continuation that took it goes on from it", v5, Holding(st14), CopyStep::Nothing},
      {"a continuation that took less than the spool holds: a fork", v7, Holding(st14), CopyStep::Beside},
      {"the continuation replaces what it took", st14, Holding(v5), CopyStep::Write},
      {"a later claim replaces a branch it did not take, which is kept", st14, Holding(v7),
       CopyStep::SaveThenWrite},
      {"a lower claim never replaces a higher", st12spool, Holding(st14), CopyStep::Beside},
      {"a lower claim never replaces a higher, even written later", Continued(st12spool, "st12", 0, 30),
       Holding(st13), CopyStep::Beside},
      {"a claim taken but not yet written fences the lower one off", v7, {true, v5, false, true},
       CopyStep::Beside},
      {"a finished copy is final", st12spool, Holding(Finished(st14)), CopyStep::Beside},
      {"a finished copy is final, even to a higher claim", st13, Holding(Finished(st14)), CopyStep::Beside},
      {"a finished copy of its own line replaces the unfinished", Finished(st14), Holding(st14), CopyStep::Write},
      {"two finished copies that differ", Finished(v7), Holding(Finished(v5)), CopyStep::Beside},
      {"another attempt under the name is never overwritten", v7, Holding(other), CopyStep::Beside},
      {"something that is no record under the name", v7, {true, std::nullopt, false, false}, CopyStep::Beside},
      {"a copy a drop box will not show back, of an attempt never continued", v7,
       {true, std::nullopt, false, false, true}, CopyStep::Write},
      {"a copy a drop box will not show back, of a continued attempt", st14, {true, std::nullopt, false, false, true},
       CopyStep::Beside},
      {"a copy a drop box will not show back, a claim taken since", v7, {true, std::nullopt, false, true, true},
       CopyStep::Beside},
      {"the same claim, two branches", Continued(v5, "st12", 1, 8), Holding(st14), CopyStep::Beside},
      {"one version written two ways", [&] {
         // The version stays 5 while the content changes, so neither copy is the later one and
         // both must be kept.
         Record r = v5;
         r.right = 0;
         return r;
       }(), Holding(v5), CopyStep::Beside},
      {"records of the first format, without versions: the spool's", [&] {
         // Both copies have version 0, which orders nothing. Unlike two differing copies of
         // version 5, this pair is settled in favour of the spool's.
         Record r = Line0(0);
         r.right = 0;
         return r;
       }(), Holding(Line0(0)), CopyStep::Write},
  };
  for (const auto& c : cases) EXPECT_EQ(DecideCopy(c.ours, c.there), c.step) << c.name;
}

// The order of the checks is finished first, then claim, then version. Finished(v5) has claim 0
// and still counts over st14 with claim 1, while st14 at version 6 counts over version 30 under
// claim 0. A copy does not count over its equal.
TEST(Claims, WhichCopyCounts) {
  const Record v5 = Line0(5);
  const Record st14 = Continued(v5, "st14", 1, 6);
  EXPECT_TRUE(CountsOver(st14, Line0(30))) << "the higher claim over the later version";
  EXPECT_TRUE(CountsOver(Finished(v5), st14)) << "a finished copy over the higher claim";
  EXPECT_TRUE(CountsOver(Line0(6), v5));
  EXPECT_FALSE(CountsOver(v5, v5));
}

// A share in memory: a creation refused when the name is taken, as the
// copier's O_CREAT|O_EXCL is.
struct MemoryShare {
  std::map<std::string, std::string> files;
  int refuse = 0;  // the errno every creation fails with; 0 for none
  // Both functions hold a pointer to this share, so it must outlive the folder and stay where it
  // is while the folder is in use.
  ClaimFolder Folder() {
    return {[this](const std::string& name, const std::string& bytes) {
              // The refusal comes before the insertion, so a failed creation leaves no file
              // behind.
              if (refuse) return refuse;
              // emplace leaves an existing entry as it is, so the first claimant's bytes survive
              // and the second gets EEXIST.
              return files.emplace(name, bytes).second ? 0 : EEXIST;
            },
            [this](const std::string& name) -> std::optional<std::string> {
              const auto found = files.find(name);
              if (found == files.end()) return std::nullopt;
              return found->second;
            }};
  }
};

// The station asking is st13 throughout. ClaimNext gets the claim its record already carries and
// tries the number after it: 0 leads to claim 1, and 2 leads to claim 3.
TEST(Claims, TheClaimIsTheNextNumbersExclusiveCreation) {
  const std::string name = OwnFileName(Line0(5));
  const Claim st14{1, "st14", "2026-12-15T10:42:07+03:00"};
  const struct {
    const char* name;
    std::function<void(MemoryShare&)> before;
    int recordClaim;
    ClaimAnswer::Outcome outcome;
    int number;            // the claim made, or the holder's
    const char* station;   // ours, or the holder's
  } cases[] = {
      {"the first continuation", [](MemoryShare&) {}, 0, ClaimAnswer::Claimed, 1, "st13"},
      {"the next after claim 2", [](MemoryShare&) {}, 2, ClaimAnswer::Claimed, 3, "st13"},
      {"lost the race to st14",
       [&](MemoryShare& s) { s.files[ClaimFileName(name, 1)] = ClaimText(st14); }, 0, ClaimAnswer::Taken, 1,
       "st14"},
      {"the highest holder is named",
       [&](MemoryShare& s) {
         // With claims 1 and 2 both present, the answer must name st15, not the holder of the
         // first number that was refused.
         s.files[ClaimFileName(name, 1)] = ClaimText(st14);
         s.files[ClaimFileName(name, 2)] = ClaimText({2, "st15", "2026-12-15T10:50:00+03:00"});
       },
       0, ClaimAnswer::Taken, 2, "st15"},
      {"its own claim, cut before it wrote, is followed by the next",
       [&](MemoryShare& s) { s.files[ClaimFileName(name, 1)] = ClaimText({1, "st13", "x"}); }, 0,
       ClaimAnswer::Claimed, 2, "st13"},
      {"finished on the share since it was offered",
       [&](MemoryShare& s) {
         // Continued leaves the record's station at st12, so the st14 expected in the answer can
         // come only from its resume.
         Record r = Finished(Continued(Line0(5), "st14", 1, 8));
         r.ended = "2026-12-15T10:55:00+03:00";
         s.files[name] = RecordJson(r);
       },
       0, ClaimAnswer::Finished, 1, "st14"},
      {"written on under a higher claim since it was offered",
       [&](MemoryShare& s) { s.files[name] = RecordJson(Continued(Line0(5), "st14", 1, 8)); }, 0,
       ClaimAnswer::Taken, 1, "st14"},
      {"a finished record planted under the name takes nothing",
       [&](MemoryShare& s) {
         // The id is changed after the name was made, so the file sits under the right name but
         // belongs to another attempt. It must not pass for a finished end of this one.
         Record r = Finished(Line0(5));
         r.id = "0badf00d";
         s.files[name] = RecordJson(r);
       },
       0, ClaimAnswer::Claimed, 1, "st13"},
      {"a share that refuses to create", [](MemoryShare& s) { s.refuse = EACCES; }, 0, ClaimAnswer::Failed, 0,
       ""},
  };
  for (const auto& c : cases) {
    // A fresh share for each case, so that claims made in one do not raise the numbers in the
    // next.
    MemoryShare share;
    c.before(share);
    const ClaimAnswer answer = ClaimNext(share.Folder(), name, c.recordClaim, "st13", "2026-12-15T10:43:00+03:00");
    EXPECT_EQ(answer.outcome, c.outcome) << c.name;
    // A failed answer names no holder, so neither its claim nor its text form is checked.
    if (answer.outcome == ClaimAnswer::Failed) continue;
    EXPECT_EQ(answer.claim.number, c.number) << c.name;
    EXPECT_EQ(answer.claim.station, c.station) << c.name;
    // The answer also goes through its text form and back, which must keep the outcome and the
    // time of the claim.
    const std::optional<ClaimAnswer> read = ReadClaimAnswer(ClaimAnswerText(answer));
    ASSERT_TRUE(read) << c.name;
    EXPECT_EQ(read->outcome, answer.outcome) << c.name;
    EXPECT_EQ(read->claim.at, answer.claim.at) << c.name;
  }
}

// An answer is four lines: outcome, number, station and time. The loop cuts after each line end
// but the last, so what remains consists of whole lines and is refused for the missing ones alone.
TEST(Claims, AnAnswerCutShortOrPlantedIsNoAnswer) {
  const std::string whole = ClaimAnswerText({ClaimAnswer::Taken, {1, "st14", "2026-12-15T10:42:07+03:00"}});
  for (std::size_t cut = 0; cut + 1 < whole.size(); ++cut) {
    if (whole[cut] != '\n') continue;
    EXPECT_FALSE(ReadClaimAnswer(whole.substr(0, cut + 1))) << cut;
  }
  // A negative number, a number with a letter after it and an unknown outcome are each refused,
  // though all four lines are there.
  EXPECT_FALSE(ReadClaimAnswer("claimed\n-1\nst\nat\n"));
  EXPECT_FALSE(ReadClaimAnswer("claimed\n1x\nst\nat\n"));
  EXPECT_FALSE(ReadClaimAnswer("seized\n1\nst\nat\n"));
  // An overlong station name does not spoil the answer; it is read, but at most 64 characters of
  // it are kept.
  const std::optional<ClaimAnswer> longName = ReadClaimAnswer("taken\n1\n" + std::string(5000, 'x') + "\nat\n");
  ASSERT_TRUE(longName);
  EXPECT_LE(longName->claim.station.size(), 64u);
}

}  // namespace
}  // namespace records::testing
