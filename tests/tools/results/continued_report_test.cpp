// An attempt continued on another station after a power cut, with extra
// time: its copies count once, as the last, in no doubt, and the report says
// how often it was continued, how long it stood still and the minutes added.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attempt.h"
#include "records/claims.h"
#include "doubts.h"
#include "report.h"

namespace {

// Station st-01 went down with the second of three questions on screen after
// five minutes of test time; st-02 continued it ten minutes after the start,
// with five minutes more, and finished it.
std::vector<Attempt> Copies() {
  Attempt down;
  down.id = "0badcafe";
  down.program = "Kvarel 2.0";
  down.station = "st-01";
  down.account = "student";
  down.testPath = "/srv/tests/Физика/Test.tst";
  down.testSha256 = std::string(64, 'a');
  down.askCount = down.asked = down.loadedCount = 3;
  down.timeLimit = 20;
  down.surname = "Петров";
  down.group = "7А";
  down.started = "2026-12-15T09:40:00+03:00";
  down.updated = "2026-12-15T09:45:00+03:00";
  down.answered = down.right = down.points = 1;
  down.rightAnswers = 1;
  down.wrong = 0;
  down.timeLeft = "15:00";
  down.questions = {{1, 2, "Второй", 1, "да", 1}};
  down.order = {2, 3, 1};
  down.onScreen = 2;
  down.secondsUsed = 300;
  down.version = 5;

  Attempt finished = down;
  finished.updated = finished.ended = "2026-12-15T09:55:00+03:00";
  finished.finished = true;
  finished.endedBy = "answers";
  finished.answered = 3;
  finished.right = finished.points = 2;
  finished.rightAnswers = 2;
  finished.wrong = 1;
  finished.timeLeft = "15:00";
  finished.grade = 4;
  finished.gradeText = "Хорошо";
  finished.questions = {{1, 2, "Второй", 1, "да", 1}, {2, 3, "Третий", 2, "нет", 0}, {3, 1, "Первый", 1, "да", 1}};
  finished.onScreen = 0;
  finished.secondsUsed = 600;
  finished.version = 12;
  finished.resumes = {{"2026-12-15T09:50:00+03:00", "st-02", 300}};
  finished.extraMinutes = 5;
  finished.extraTime = {{"2026-12-15T09:50:00+03:00", 5}};

  std::vector<Attempt> copies{down, finished};
  for (Attempt& a : copies) a.files = {"/share/" + ProgramsFileName(a)};
  return copies;
}

TEST(ContinuedReport, CopiesCountOnceAsTheLastWithoutDoubt) {
  const std::vector<Attempt> once = OncePerAttempt(Copies());
  ASSERT_EQ(once.size(), 1u);
  EXPECT_EQ(once[0].doubts, std::vector<std::string>{});
  EXPECT_EQ(once[0].version, 12);
  EXPECT_EQ(SecondsDown(once[0]), 300) << "ten minutes passed, five of them test time";
  EXPECT_EQ(SecondsTaken(once[0]), 600)
      << "the test time used, not the quarter of an hour since the start";
}

TEST(ContinuedReport, TableCsvAndHtmlSayItWasContinuedAndExtended) {
  const std::vector<Attempt> once = OncePerAttempt(Copies());
  const std::string table = AttemptTable(once);
  const std::string header = table.substr(0, table.find('\n'));
  for (const char* column : {"Продолжена", "Простой", "Доп. минут"}) {
    EXPECT_NE(header.find(column), std::string::npos) << column;
    EXPECT_NE(AttemptCsv(once).find(std::string(";") + column), std::string::npos) << column;
    EXPECT_NE(AttemptHtml(once).find(std::string("<th>") + column + "</th>"), std::string::npos) << column;
  }
  const std::string row = table.substr(header.size() + 1);
  EXPECT_TRUE(row.ends_with("  1           0:05:00  5\n")) << table;
  EXPECT_NE(AttemptCsv(once).find(";1;0:05:00;5\r\n"), std::string::npos) << AttemptCsv(once);
  EXPECT_NE(AttemptCsv(once).find(";да;0:10:00;"), std::string::npos)
      << "Затрачено: " << AttemptCsv(once);
}

TEST(ContinuedReport, AReportWithoutContinuationsKeepsItsColumns) {
  std::vector<Attempt> plain = Copies();
  plain.pop_back();
  for (const std::string& report : {AttemptTable(plain), AttemptCsv(plain), AttemptHtml(plain)})
    for (const char* column : {"Продолжена", "Простой", "Доп. минут"})
      EXPECT_EQ(report.find(column), std::string::npos) << column;
}

// Two stations wrote the attempt on, each its own way: the report names the
// fork with both branches, the one that counts and why, whichever order the
// copies were found in; versions of one line stay one attempt.
TEST(ContinuedReport, AForkIsNamedWithBothBranchesAndTheOneThatCounts) {
  const Attempt down = Copies()[0];
  // st-01 went on from its spool while the share did not answer.
  Attempt spoolOnly = down;
  spoolOnly.resumes = {{"2026-12-15T09:50:00+03:00", "st-01", 300, 5}};
  spoolOnly.version = 9;
  spoolOnly.updated = "2026-12-15T09:58:00+03:00";
  // st-02 claimed it on the share and went on.
  Attempt claimed = down;
  claimed.resumes = {{"2026-12-15T09:51:00+03:00", "st-02", 300, 5}};
  claimed.claim = 1;
  claimed.version = 7;
  Attempt claimedFinished = Copies()[1];
  claimedFinished.resumes = claimed.resumes;
  claimedFinished.claim = 1;
  Attempt spoolFinished = Copies()[1];
  spoolFinished.resumes = spoolOnly.resumes;
  spoolFinished.version = 20;
  Attempt later = down;
  later.version = 6;
  later.updated = "2026-12-15T09:45:15+03:00";
  const struct {
    const char* name;
    std::vector<Attempt> copies;
    std::string doubt;  // empty: one attempt, no doubt
  } cases[] = {
      {"the higher claim counts",
       {spoolOnly, claimed},
       "развилка: ветвь st-01 (заявка 0, версия 9, не завершена) и ветвь st-02 (заявка 1, версия 7, не "
       "завершена); считается ветвь st-02, у неё больший номер заявки"},
      {"the finished one counts",
       {claimed, spoolFinished},
       "развилка: ветвь st-02 (заявка 1, версия 7, не завершена) и ветвь st-01 (заявка 0, версия 20, "
       "завершена); считается ветвь st-01, она завершена"},
      {"of two finished ones the higher claim",
       {spoolFinished, claimedFinished},
       "развилка: ветвь st-01 (заявка 0, версия 20, завершена) и ветвь st-02 (заявка 1, версия 12, "
       "завершена); считается ветвь st-02, у неё больший номер заявки"},
      {"the continuation and the version it took", {down, claimed}, ""},
      {"two versions of one line", {later, down}, ""},
  };
  for (const auto& c : cases) {
    for (const bool reversed : {false, true}) {
      std::vector<Attempt> copies = c.copies;
      if (reversed) std::swap(copies[0], copies[1]);
      for (Attempt& a : copies) a.files = {"/share/" + records::ForkFileName(ProgramsFileName(a), a)};
      const std::vector<Attempt> once = OncePerAttempt(copies);
      if (c.doubt.empty()) {
        ASSERT_EQ(once.size(), 1u) << c.name;
        EXPECT_EQ(once[0].doubts, std::vector<std::string>{}) << c.name;
        continue;
      }
      ASSERT_EQ(once.size(), 2u) << c.name << ": both branches shown";
      for (const Attempt& branch : once)
        EXPECT_NE(std::find(branch.doubts.begin(), branch.doubts.end(), c.doubt), branch.doubts.end())
            << c.name << ": " << Joined(branch.doubts, "; ");
    }
  }
}

}  // namespace
