// The report made from many files at once, in groups on every core and each
// record dropped once its row is taken, against the report made the plain
// way: every record read in the walk's order, counted once and printed. A
// room of a few hundred attempts with all that makes the difference: copies
// in another folder, earlier versions, branches, doubtful copies, records
// under another attempt's name, records without an id, attempts that
// started in the same second, damaged files, and question texts and sections
// that differ.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "attempt.h"
#include "doubts.h"
#include "gather.h"
#include "record_files.h"
#include "records/claims.h"
#include "records/file_name.h"
#include "records/record_json.h"
#include "report.h"

namespace {

namespace fs = std::filesystem;

class GatheredReport : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/kvarel-gathered-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    root_ = folder;
  }
  void TearDown() override { fs::remove_all(root_); }

  void Put(const std::string& folder, const std::string& name, const std::string& bytes) {
    fs::create_directories(root_ / folder);
    std::ofstream(root_ / folder / name, std::ios::binary) << bytes;
  }
  void Put(const std::string& folder, const records::Record& r, std::string name = "") {
    Put(folder, name.empty() ? records::OwnFileName(r) : name, records::RecordJson(r));
  }

  fs::path root_;
};

// A finished attempt of one of three tests, its answers drawn.
records::Record Drawn(std::mt19937& random, int n) {
  records::Record r;
  r.id = n % 37 == 0 ? "" : "id" + std::to_string(1000 + n);
  r.program = "Kvarel 2.0";
  r.station = "st" + std::to_string(random() % 6);
  r.account = "student";
  const int test = static_cast<int>(random() % 3);
  r.testPath = "/srv/tests/Тест " + std::to_string(test) + "/test.tst";
  r.testSha256 = std::string(64, static_cast<char>('a' + test));
  r.askCount = r.asked = 5;
  r.loadedCount = 8;
  r.timeLimit = 20;
  r.surname = "Ученик" + std::to_string(random() % 40);
  r.group = "7А";
  // Few starts, so that many attempts start in the same second.
  r.started = "2026-12-15T09:0" + std::to_string(random() % 4) + ":00+03:00";
  r.finished = random() % 5 != 0;
  r.answered = r.finished ? 5 : static_cast<int>(random() % 5);
  for (int p = 1; p <= r.answered; ++p) {
    const int number = static_cast<int>(1 + (p * 3 + n) % 8);
    const int answer = static_cast<int>(random() % 4);
    const int score = answer == 1 ? 1 + static_cast<int>(random() % 2) : 0;
    // The same question's text now and then differs: which one is shown depends on the order.
    const std::string text = "Вопрос " + std::to_string(number) + (random() % 3 == 0 ? " (иначе)" : "");
    records::RecordedQuestion asked{p, number, text, answer, "ответ", score};
    // Test 0 is drawn in sections, a question's title now and then another: which
    // stands, and in which order the sections do, depends on the order too.
    if (test == 0)
      asked.section = std::string(number <= 4 ? "Начало" : "Конец") + (random() % 4 == 0 ? " (иначе)" : "");
    r.questions.push_back(asked);
    r.points += score;
    r.rightAnswers = r.rightAnswers.value_or(0) + (score > 0 ? 1 : 0);
  }
  if (!r.rightAnswers) r.rightAnswers = 0;
  r.right = r.points;
  r.wrong = r.answered - r.right;
  r.updated = r.ended = "2026-12-15T09:3" + std::to_string(random() % 10) + ":00+03:00";
  if (!r.finished) r.ended.clear();
  r.endedBy = r.finished ? (random() % 4 == 0 ? "timeout" : "answers") : "";
  if (r.endedBy == "timeout") r.timeLeft = "0:00"; else r.timeLeft = "5:00";
  if (r.finished && r.endedBy == "answers") r.answered = r.asked;
  if (r.finished) r.grade = 2 + r.points % 4;
  r.version = r.answered + 1;
  r.secondsUsed = 600;
  return r;
}

std::string Whole(const std::function<void(const ReportSink&)>& write) {
  std::string text;
  write([&](std::string_view piece) { text += piece; });
  return text;
}

TEST_F(GatheredReport, GivesTheVeryReportOfEveryRecordReadInOrder) {
  std::mt19937 random(20261215);
  for (int n = 0; n < 400; ++n) {
    records::Record r = Drawn(random, n);
    const std::string share = "share/" + r.station;
    Put(share, r);
    switch (n % 11) {
      case 1:  // the same record in the station's spool
        Put("spool/" + r.station, r);
        break;
      case 2:  // an earlier version of it in the spool
        if (r.finished && !r.questions.empty()) {
          records::Record earlier = r;
          earlier.finished = false;
          earlier.ended.clear();
          earlier.endedBy.clear();
          earlier.grade.reset();
          earlier.questions.pop_back();
          earlier.answered = static_cast<int>(earlier.questions.size());
          earlier.points = earlier.right = 0;
          for (const auto& q : earlier.questions) earlier.points += q.score;
          earlier.right = earlier.points;
          earlier.rightAnswers = 0;
          for (const auto& q : earlier.questions) earlier.rightAnswers = *earlier.rightAnswers + (q.score > 0);
          earlier.wrong = earlier.answered - earlier.right;
          earlier.version = r.version - 1;
          Put("spool/" + r.station, earlier);
        }
        break;
      case 3: {  // a copy whose surname was changed: both in doubt
        records::Record forged = r;
        forged.surname += "а";
        Put("spool/" + r.station, forged, records::OwnFileName(r));
        break;
      }
      case 4: {  // a branch written on by another station, beside the share's copy
        records::Record branch = r;
        branch.claim = 1;
        branch.resumes.push_back({"2026-12-15T09:20:00+03:00", "st9", 300, 1});
        Put(share, branch, records::ForkFileName(records::OwnFileName(r), branch));
        break;
      }
      case 5:  // under another attempt's name: found outside its group
        if (n > 20) Put("spool/misnamed", r, "2026-12-15_09-00-00_st0_Кто-то_7А_id" + std::to_string(1000 + n - 13) + ".json");
        break;
      case 6:  // a record that contradicts itself
        r.points += 100;
        Put("spool/" + r.station, r, "x" + records::OwnFileName(r));
        break;
      case 7:
        Put(share, "damaged_" + std::to_string(n) + ".json", "{\"format\": \"kvarel-result/1\"");
        break;
      default:
        break;
    }
  }
  const std::vector<std::string> paths = {(root_ / "share").string(), (root_ / "spool").string()};

  // The plain way: every record of the walk, in its order.
  const FoundRecords found = FindRecords(paths);
  std::vector<std::string> notes = found.passedOver;
  std::vector<Attempt> attempts;
  for (const FoundFile& file : found.files) {
    const RecordBytes bytes = ReadRecordFile(file, kMaxRecordBytes);
    std::string error = bytes.error;
    std::optional<Attempt> attempt = error.empty() ? ReadAttempt(bytes.bytes, error) : std::nullopt;
    if (!attempt) {
      notes.push_back(file.path + ": " + error + ", пропущен.");
      continue;
    }
    attempt->files = {file.path};
    attempts.push_back(std::move(*attempt));
  }
  const std::vector<Attempt> once = OncePerAttempt(attempts);
  ASSERT_GT(std::count_if(once.begin(), once.end(), [](const Attempt& a) { return !a.doubts.empty(); }), 20);

  const GatheredRecords gathered = GatherRecords(paths, true);
  EXPECT_EQ(gathered.notes, notes);
  EXPECT_EQ(gathered.report.rows.size(), once.size());
  EXPECT_EQ(Whole([&](const ReportSink& out) { WriteAttemptTable(gathered.report, out); }), AttemptTable(once));
  EXPECT_EQ(Whole([&](const ReportSink& out) { WriteAttemptCsv(gathered.report, out); }), AttemptCsv(once));
  EXPECT_EQ(Whole([&](const ReportSink& out) { WriteAttemptHtml(gathered.report, {}, out); }), AttemptHtml(once));
  // Without the questions' counts the rows are the same.
  const GatheredRecords rowsOnly = GatherRecords(paths, false);
  EXPECT_EQ(Whole([&](const ReportSink& out) { WriteAttemptCsv(rowsOnly.report, out); }), AttemptCsv(once));
}

}  // namespace
