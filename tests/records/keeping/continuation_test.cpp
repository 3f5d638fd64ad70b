// Which interrupted attempts the operator is offered, and the records of those
// that are ended instead, without a display.
#include "records/keeping/continuation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "records/doubts.h"
#include "records/file_name.h"

namespace records::testing {
namespace {

// Checks how records of cut-off attempts are sorted into those an operator may continue and those
// that are not, and what is written when one is ended, continued or given more time. The cases
// start from one valid record, Interrupted(), change as little as they need, wrap it as found in
// the spool or on the share, and pass it to JudgeRecords with kHere as the station that looks. The
// later tests take the same record through the ending, resumption and grant functions, then judge
// the result again, so that what those functions write is held to the rules for what may be
// offered.
const std::string kTest(64, 'a');

// Station st-01 went down with the second of three questions on screen, the
// first answered right, five of twenty minutes used.
records::Record Interrupted() {
  // The fields have to agree with each other, since an offered verdict for the unchanged record is
  // what the other cases are measured against. A field changed here usually needs its partners
  // changed too.
  records::Record r;
  r.id = "0badcafe";
  r.station = "st-01";
  r.account = "student";
  r.testSha256 = kTest;
  r.testPath = "/srv/tests/Физика/Test.tst";
  r.askCount = r.asked = 3;
  r.loadedCount = 3;
  r.timeLimit = 20;
  r.surname = "Петров";
  r.group = "7А";
  r.started = "2026-12-15T09:41:07+03:00";
  r.updated = "2026-12-15T09:46:07+03:00";
  r.answered = 1;
  r.right = r.points = 1;
  r.rightAnswers = 1;
  r.wrong = 0;
  // Follows from the limit and the time used: 20 minutes are 1200 seconds, less 300 leaves 900, or
  // 15:00.
  r.timeLeft = "15:00";
  // Each row holds its place in the attempt and then the number of the question drawn there, which
  // must match the order below: place 1 is question 2, place 2 is question 3. The last row is the
  // question on screen, with no answer and no score yet.
  r.questions = {{1, 2, "Второй", 1, "да", 1}, {2, 3, "Третий", 0, "", 0}};
  r.order = {2, 3, 1};
  r.onScreen = 2;
  r.secondsUsed = 300;
  r.version = 7;
  return r;
}

// The looking station is st-02 while Interrupted() comes from st-01, so a share copy counts as
// another station's unless a case changes its station. The last number is the test's own limit in
// minutes.
const records::Here kHere{kTest, "/srv/tests/Физика/Test.tst", "st-02", "student", 3, 3, 20};

// The name is made from the record as passed in, so a case that changes the station gets a
// matching name and is not judged misnamed by accident. The last field is how many seconds the
// file has stood unchanged, which is left at 0 for the spool.
records::FoundRecord InSpool(const records::Record& r) { return {r, records::OwnFileName(r), records::FoundRecord::Spool, 0}; }
records::FoundRecord OnShare(const records::Record& r, long unchanged) {
  return {r, records::OwnFileName(r), records::FoundRecord::Share, unchanged};
}

// Each record is judged in a list of its own, so no other copy can supersede it and the verdict
// comes from the record, its name, its place and its age.
TEST(Continuation, EachRecordFoundAlone) {
  struct Case {
    const char* name;
    std::function<records::FoundRecord()> found;
    records::Verdict verdict;
  };
  // Hands back a changed copy of a fresh record, so no case sees another's changes.
  const auto changed = [](std::function<void(records::Record&)> change) {
    records::Record r = Interrupted();
    change(r);
    return r;
  };
  const Case cases[] = {
      {"this account's interrupted attempt in the spool", [] { return InSpool(Interrupted()); }, records::Verdict::Offered},
      {"under the name of another attempt's file",
       [] {
         records::FoundRecord f = InSpool(Interrupted());
         // Only the id at the end disagrees with the record: 9f3c01aa against 0badcafe.
         f.fileName = "2026-12-15_09-41-07_st-01_Петров_7А_9f3c01aa.json";
         return f;
       },
       records::Verdict::Misnamed},
      {"on the share under a name of its own started another second",
       [] {
         // Unchanged for 300 seconds, well past the 60 at which a share record is offered below,
         // so the name alone decides.
         records::FoundRecord f = OnShare(Interrupted(), 300);
         // The id is right, but the name says second 08 and the record started at second 07.
         f.fileName = "2026-12-15_09-41-08_st-01_Петров_7А_0badcafe.json";
         return f;
       },
       records::Verdict::Misnamed},
      {"finished", [&] { return InSpool(changed([](auto& r) { r.finished = true; })); }, records::Verdict::Finished},
      {"of another test",
       [&] { return InSpool(changed([](auto& r) { r.testSha256 = std::string(64, 'b'); })); },
       records::Verdict::OtherTest},
      {"of a test that could not be read",
       [&] { return InSpool(changed([](auto& r) { r.testSha256.clear(); })); }, records::Verdict::OtherTest},
      {"in the spool, of a copy of the test in another folder",
       [&] {
         // In the spool the path must match as well as the hash. The next case has the same path
         // on the share, where it is accepted, since another station may keep the test elsewhere.
         return InSpool(changed([](auto& r) { r.testPath = "/home/teacher/Физика/Test.tst"; }));
       },
       records::Verdict::OtherTest},
      {"on the share, of the test in another folder of its station",
       [&] {
         return OnShare(changed([](auto& r) { r.testPath = "/home/teacher/Физика/Test.tst"; }), 60);
       },
       records::Verdict::Offered},
      {"its time used up", [&] { return InSpool(changed([](auto& r) { r.secondsUsed = 1200; })); },
       records::Verdict::TimedOut},
      {"its time used up but for the extra time",
       [&] {
         // The limit of 20 minutes and 1 extra make 1260 seconds; 1200 used leave 60, so the
         // attempt can go on. The total and the list of grants are changed together to keep the
         // record consistent.
         return InSpool(changed([](auto& r) {
           r.secondsUsed = 1200;
           r.extraMinutes = 1;
           r.extraTime = {{"2026-12-15T09:45:00+03:00", 1}};
         }));
       },
       records::Verdict::Offered},
      {"in the spool but of another account",
       [&] { return InSpool(changed([](auto& r) { r.account = "other"; })); }, records::Verdict::NotOurs},
      {"another station's record still changing", [] { return OnShare(Interrupted(), 59); },
       records::Verdict::Changing},
      {"another station's record on a share whose clock could not be read",
       [] { return OnShare(Interrupted(), -1); }, records::Verdict::Changing},
      {"a stale share record of another station", [] { return OnShare(Interrupted(), 60); },
       records::Verdict::Offered},
      {"a stale share record of this very station",
       [&] { return OnShare(changed([](auto& r) { r.station = "st-02"; }), 600); },
       records::Verdict::NotOurs},
      {"a still changing share record whose time is up",
       [&] { return OnShare(changed([](auto& r) { r.secondsUsed = 1300; }), 10); },
       records::Verdict::Changing},
      {"a stale share record whose time is up",
       [&] { return OnShare(changed([](auto& r) { r.secondsUsed = 1300; }), 100); },
       records::Verdict::TimedOut},
      {"of the first format, with no order",
       [&] {
         // Without an order nothing says which question comes at which place, so the attempt
         // cannot be taken up again.
         return InSpool(changed([](auto& r) {
           r.order.clear();
           r.onScreen = 0;
         }));
       },
       records::Verdict::Unusable},
      {"an order that asks one question twice",
       [&] { return InSpool(changed([](auto& r) {
               r.order = {2, 2, 1};
             })); }, records::Verdict::Unusable},
      {"an order beyond the questions loaded",
       [&] { return InSpool(changed([](auto& r) {
               // The first two entries still match the rows already drawn; only the 4 is wrong,
               // being past the 3 questions loaded.
               r.order = {2, 3, 4};
             })); }, records::Verdict::Unusable},
      {"a question on screen whose predecessor is unanswered",
       [&] { return InSpool(changed([](auto& r) { r.onScreen = 3; })); }, records::Verdict::Unusable},
      {"an answered question that is not the one drawn",
       [&] { return InSpool(changed([](auto& r) { r.questions[0].number = 1; })); },
       records::Verdict::Unusable},
      {"time used below zero",
       [&] { return InSpool(changed([](auto& r) { r.secondsUsed = -5; })); }, records::Verdict::Unusable},
      {"a version a reader would refuse once written again",
       [&] { return InSpool(changed([](auto& r) { r.version = records::kMaxRecordedCount; })); },
       records::Verdict::Unusable},
      {"so many continuations that one more would pass the bound",
       [&] {
         // Going on would add one more entry to this list, so a record already at the bound is
         // refused before it is continued, not after.
         return InSpool(changed([](auto& r) {
           r.resumes.resize(records::kMaxResumptions, {"x", "y", 0});
         }));
       },
       records::Verdict::Unusable},
      {"one continuation short of the bound",
       [&] {
         // The entry added by continuing brings the list exactly to the bound, which is still
         // allowed.
         return InSpool(changed([](auto& r) {
           r.resumes.resize(records::kMaxResumptions - 1, {"x", "y", 0});
         }));
       },
       records::Verdict::Offered},
      {"every grant made, to the last minute",
       [&] {
         // Both bounds are met at once: 100 grants of 60 minutes make 6000. The division must
         // leave no remainder, or the grants would not add up to the total set below.
         return InSpool(changed([](auto& r) {
           r.extraTime.assign(records::kMaxExtraTimeGrants,
                              {"x", records::kMaxGrantedMinutes / records::kMaxExtraTimeGrants});
           r.extraMinutes = records::kMaxGrantedMinutes;
         }));
       },
       records::Verdict::Offered},
      {"a grant more than the bound",
       [&] {
         // 101 grants of one minute come to only 101 minutes, so the number of grants is what is
         // refused here, not their sum.
         return InSpool(changed([](auto& r) {
           r.extraTime.assign(records::kMaxExtraTimeGrants + 1, {"x", 1});
           r.extraMinutes = records::kMaxExtraTimeGrants + 1;
         }));
       },
       records::Verdict::Unusable},
      {"more minutes than the bound",
       [&] {
         // The other way round: 11 grants are few and 600 minutes is the most one grant may give,
         // but together they make 6600, past the 6000 allowed.
         return InSpool(changed([](auto& r) {
           r.extraTime.assign(11, {"x", 600});
           r.extraMinutes = 6600;
         }));
       },
       records::Verdict::Unusable},
  };
  for (const Case& c : cases) EXPECT_EQ(records::JudgeRecords({c.found()}, kHere), std::vector{c.verdict}) << c.name;
}

// Shows what outranks what between copies of one attempt: a finished copy or a higher claim beats
// a higher version, and with those equal the higher version wins. Between identical copies the
// spool's is offered. Verdicts come back in the order of the records passed in.
TEST(Continuation, CopiesOfOneAttemptOfferOnlyTheLatest) {
  records::Record later = Interrupted();
  later.version = 9;
  // Copied from the later record, so it has version 9: above the 7 of Interrupted(), below the 30
  // of the spool that went on alone.
  records::Record finished = later;
  finished.finished = true;
  // The spool went on alone, the share silent, past a copy finished elsewhere.
  records::Record spoolOn = Interrupted();
  spoolOn.version = 30;
  records::Record claimed = Interrupted();
  // Version 8 under claim 1 has to win over version 30 with no claim, because versions counted up
  // by two stations apart from each other cannot be compared.
  claimed.claim = 1;
  claimed.version = 8;
  const struct {
    const char* name;
    std::vector<records::FoundRecord> found;
    std::vector<records::Verdict> verdicts;
  } cases[] = {
      {"the spool's copy and the same on the share", {InSpool(Interrupted()), OnShare(Interrupted(), 300)},
       {records::Verdict::Offered, records::Verdict::Superseded}},
      {"continued elsewhere, a later version on the share", {InSpool(Interrupted()), OnShare(later, 300)},
       {records::Verdict::Superseded, records::Verdict::Offered}},
      {"continued and finished elsewhere", {InSpool(Interrupted()), OnShare(finished, 300)},
       {records::Verdict::Superseded, records::Verdict::Finished}},
      {"finished elsewhere at a lower version than the spool's", {InSpool(spoolOn), OnShare(finished, 300)},
       {records::Verdict::Superseded, records::Verdict::Finished}},
      {"continued elsewhere under a claim, the spool's version higher", {InSpool(spoolOn), OnShare(claimed, 300)},
       {records::Verdict::Superseded, records::Verdict::Offered}},
      {"another attempt of the same student", {InSpool(Interrupted()), InSpool([] {
                                                  records::Record r = Interrupted();
                                                  // The id alone makes it another attempt; station,
                                                  // student and starting second are the same. Neither
                                                  // record supersedes the other.
                                                  r.id = "feedf00d";
                                                  return r;
                                                }())},
       {records::Verdict::Offered, records::Verdict::Offered}},
  };
  for (const auto& c : cases) EXPECT_EQ(records::JudgeRecords(c.found, kHere), c.verdicts) << c.name;
}

// "Новая попытка" on one station of a room: its own attempts end, every other
// station's stays for that station to go on with.
TEST(Continuation, NewAttemptEndsThisStationsOwnAttemptsOnly) {
  // All but ownToo share one id, so the expected list names the station too. EndedByNewAttempt is
  // not told which station is looking; the records expected back are those found in the spool.
  records::Record own = Interrupted(), ownToo = Interrupted(), other = Interrupted(),
                  third = Interrupted();
  ownToo.id = "feedf00d";
  other.station = "st-03";
  third.station = "st-04";
  const struct {
    const char* name;
    std::vector<records::FoundRecord> offered;
    std::vector<std::string> ended;  // ids and stations
  } cases[] = {
      {"this station's own and another's", {OnShare(other, 600), InSpool(own)}, {"0badcafe st-01"}},
      {"two of its own", {InSpool(own), InSpool(ownToo)}, {"0badcafe st-01", "feedf00d st-01"}},
      {"only other stations'", {OnShare(other, 600), OnShare(third, 600)}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> ended;
    for (const records::FoundRecord& f : records::EndedByNewAttempt(c.offered))
      ended.push_back(f.record.id + " " + f.record.station);
    EXPECT_EQ(ended, c.ended) << c.name;
  }
}

// The result is limit plus extra in seconds, less the time used, and no lower than zero: (20 + 10)
// * 60 - 300 = 1500, while 5000 seconds used of 1200 give 0 and not a negative time.
TEST(Continuation, TimeLeftIsTheTestsLimitAndTheExtraTimeLessTheTimeUsed) {
  const struct {
    const char* name;
    int limit, extra, used;
    std::int64_t left;
  } cases[] = {
      {"five of twenty minutes used", 20, 0, 300, 900},
      {"ten minutes granted", 20, 10, 300, 1500},
      {"all of it used", 20, 0, 1200, 0},
      {"more than all of it", 20, 0, 5000, 0},
      {"a limit below zero", -3, 0, 0, 0},
  };
  for (const auto& c : cases) {
    records::Record r = Interrupted();
    // What the record says of the limit counts for nothing.
    r.timeLimit = 600;
    r.extraMinutes = c.extra;
    r.secondsUsed = c.used;
    EXPECT_EQ(records::SecondsLeftOf(r, c.limit), c.left) << c.name;
  }
}

// Extra time is granted within the bounds every reader keeps: a grant past
// them is refused whole, and nothing of it is written.
TEST(Continuation, GrantsStopAtTheirBounds) {
  const struct {
    const char* name;
    // So many grants of minutesEach are made first, then the one under test. Ten of 540 make 5400
    // and leave room for exactly 600; ten of 541 make 5410, and 600 more would pass 6000.
    int grantsBefore, minutesEach, minutes;
    bool granted;
  } cases[] = {
      {"the first grant", 0, 0, 600, true},
      {"none", 0, 0, 0, false},
      {"more than one dialog gives", 0, 0, 601, false},
      {"the last grant there is room for", records::kMaxExtraTimeGrants - 1, 1, 600, true},
      {"one grant too many", records::kMaxExtraTimeGrants, 1, 1, false},
      {"to the last minute", 10, 540, 600, true},
      {"a minute past the total", 10, 541, 600, false},
  };
  for (const auto& c : cases) {
    records::Record r = Interrupted();
    // These grants only set the scene. If one were refused, the case would start from the wrong
    // total, so the test stops there.
    for (int i = 0; i < c.grantsBefore; ++i)
      ASSERT_TRUE(records::GrantMinutes(r, "t", c.minutesEach)) << c.name;
    // Taken after the preparing grants, so the comparison below covers the tested grant alone, in
    // the list as well as in the total.
    const records::Record before = r;
    EXPECT_EQ(records::GrantMinutes(r, "t", c.minutes), c.granted) << c.name;
    if (!c.granted) {
      EXPECT_EQ(r, before) << c.name;
    }
    EXPECT_LE(r.extraMinutes, records::kMaxGrantedMinutes) << c.name;
    // Whether the grant was made or refused, the attempt must stay one that can be continued, even
    // with both the count or the minutes at their bound.
    EXPECT_EQ(records::JudgeRecords({InSpool(r)}, kHere), std::vector{records::Verdict::Offered})
        << c.name << ": still continued";
  }
  EXPECT_EQ(records::GrantRefused(),
            "Время не добавлено: на одну попытку не больше 100 прибавок и 6000 минут всего.");
}

// What the program writes for an attempt it ends, or continues, holds together
// and is never offered again.
TEST(Continuation, EndedAndContinuedRecordsHoldTogether) {
  const std::string now = "2026-12-15T10:30:00+03:00";
  records::Record byOperator = Interrupted();
  // Ending by the operator raises the version from 7 to 8 and leaves the question on screen
  // uncounted, so answered stays 1. A time-out, below, does count it.
  records::EndByOperator(byOperator, now);
  EXPECT_EQ(byOperator.endedBy, "operator");
  EXPECT_EQ(byOperator.version, 8);
  EXPECT_EQ(byOperator.answered, 1);
  EXPECT_EQ(records::Contradictions(byOperator), std::vector<std::string>{});
  EXPECT_EQ(records::JudgeRecords({InSpool(byOperator)}, kHere), std::vector{records::Verdict::Finished});

  records::Record timedOut = Interrupted();
  // Past the 1200 seconds of the 20 minute limit, and the record's own limit is set wrong on the
  // next line. Under 600 minutes the 1250 would stand; with the test's limit passed in, it is cut
  // to 1200.
  timedOut.secondsUsed = 1250;
  timedOut.timeLimit = 600;
  records::EndAsTimeOut(timedOut, now, 20);
  // The grade is filled in after the ending and before the record is checked as a whole.
  timedOut.grade = 4;
  timedOut.gradeText = "Хорошо";
  EXPECT_EQ(timedOut.endedBy, "timeout");
  EXPECT_EQ(timedOut.answered, 2) << "the question on screen counts, unanswered";
  EXPECT_EQ(timedOut.questions[1].score, 0);
  // The unanswered question goes to the wrong ones, so that right and wrong, 1 and 1, still add up
  // to the 2 answered.
  EXPECT_EQ(timedOut.wrong, 1);
  EXPECT_EQ(timedOut.timeLeft, "0:00");
  EXPECT_EQ(timedOut.secondsUsed, 1200) << "the test's limit, not the record's";
  EXPECT_EQ(timedOut.timeLimit, 20);
  EXPECT_EQ(records::Contradictions(timedOut), std::vector<std::string>{});
  EXPECT_EQ(records::JudgeRecords({InSpool(timedOut)}, kHere), std::vector{records::Verdict::Finished});

  records::Record continued = Interrupted();
  // The resumption keeps the seconds used and the version as they stand at the call, 300 and 7. A
  // caller that raises the version must do so afterwards, or the entry would name a version the
  // attempt did not go on from.
  records::NoteResumption(continued, now, "st-02");
  EXPECT_TRUE(records::GrantMinutes(continued, now, 5));
  EXPECT_TRUE(records::GrantMinutes(continued, now, 7));
  EXPECT_EQ(continued.resumes, (std::vector<records::Resumption>{{now, "st-02", 300, 7}}))
      << "the version it went on from";
  // Grants add up, 5 and 7, and do not replace each other.
  EXPECT_EQ(continued.extraMinutes, 12);
  EXPECT_EQ(records::Contradictions(continued), std::vector<std::string>{});
}

}  // namespace
}  // namespace records::testing
