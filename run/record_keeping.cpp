#include "run/record_keeping.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/runtime/codepage.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/digest.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/share_copy.h"
#include "platform/runtime/spool_writer.h"
#include "platform/runtime/station.h"
#include "run/countdown_figures.h"
#include "run/record.h"
#include "run/results_text.h"
#include "run/state.h"
#include "testdata/bank.h"

namespace test_ {
namespace {

bool Recording = false;
std::string Spool;
Record Kept;
std::string KeptFile;
// The answer scored at each position, in the order asked.
std::vector<std::int32_t> Chosen;
// Why the record could not be made; the next press may make it good.
std::optional<std::string> WriteFailure;
bool Warned = false;

// A text of the test file: Windows-1251 lines, each ended by a CR.
std::string TestText(std::string_view ansi) {
  std::string text = platform::AnsiToUtf8(ansi);
  for (char& c : text)
    if (c == '\r') c = '\n';
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

void Begin() {
  const std::time_t now = std::time(nullptr);
  const std::string test =
      std::filesystem::absolute(platform::ResolvePath(TestFileName)).lexically_normal().string();
  Kept = Record{};
  Kept.id = platform::RandomHex(4);
  Kept.program = "Kvarel 2.0";
  Kept.station = platform::HostName();
  Kept.account = platform::LoginName();
  Kept.testPath = test;
  Kept.testSha256 = TestSha256;
  Kept.askCount = AskCount;
  Kept.loadedCount = LoadedCount;
  Kept.timeLimit = TimeLimit;
  Kept.surname = Surname;
  Kept.group = Group;
  Kept.started = platform::IsoLocalTime(now);
  KeptFile = Spool + "/" + RecordFileName(platform::FileNameLocalTime(now), Kept);
  Chosen.clear();
}

RecordedQuestion QuestionAt(int position) {
  const int number = Order[position];
  const TQuestion& q = Questions[number];
  RecordedQuestion r{position, number, TestText(q.Text.View()), 0, "", 0};
  if (position <= static_cast<int>(Chosen.size())) {
    r.answer = Chosen[position - 1];
    if (r.answer >= 1 && r.answer <= q.AnswerCount) {
      r.answerText = TestText(q.Answers[r.answer].View());
      r.score = q.Scores[r.answer];
    }
  }
  return r;
}

// Brings the record up to the run values after a press.
void Update(bool firstWrite) {
  Kept.updated = platform::IsoLocalTime(std::time(nullptr));
  Kept.asked = AskCount;
  Kept.answered = Pos - 2;
  Kept.right = Total;
  Kept.wrong = Pos - 2 - Total;
  // Before the countdown's first pass the time left is the whole limit.
  const TimeLeft whole = RemainingTime(TimeLimit, 0);
  Kept.timeLeft = firstWrite && !Finished ? TimeLeftText(whole.min, whole.sec)
                                          : TimeLeftText(RemainMin, RemainSec);
  Kept.questions.clear();
  // Positions scored, and the question on screen while the test runs.
  const int shown = Finished ? Pos - 2 : std::min<int>(Pos - 1, AskCount);
  for (int position = 1; position <= shown; ++position)
    if (Order[position] >= 1 && Order[position] <= MaxQuestions)
      Kept.questions.push_back(QuestionAt(position));
  if (Finished) {
    Kept.ended = Kept.updated;
    Kept.finished = true;
    Kept.endedBy = FirstTimeout ? "answers" : "timeout";
    const int step = GradeStep(Total, Thresholds);
    Kept.grade = 6 - step;
    Kept.gradeText = TestText(ThresholdTexts[step]);
  }
}

// The press that ends the test waits this long for the last write, so that the
// window never freezes for a second; a disk slower than that is reported.
constexpr std::chrono::milliseconds EndWait(900);

// The program ends within two seconds of the operator's password, whatever
// the share does.
constexpr std::chrono::milliseconds ShareEndWait(1000);

std::optional<std::string> LastWriteFailure() {
  const platform::WritesOutcome outcome = platform::WaitForWrites(EndWait);
  if (!outcome.finished) return std::string("диск не ответил вовремя, запись не закончена.");
  return outcome.failure;
}

}  // namespace

void ReadResultsSettings(const std::string& file) {
  const auto record = platform::ReadTextSetting(file, ResultsRecordKey);
  Recording =
      !record || !(*record == "false" || *record == "0" || *record == "no" || *record == "off");
  const auto spool = platform::ReadTextSetting(file, ResultsSpoolKey);
  Spool = spool && !spool->empty() ? *spool : platform::DefaultResultsSpool();
  const auto share = platform::ReadTextSetting(file, ResultsFolderKey);
  if (Recording && share && !share->empty()) platform::StartSharing(Spool, *share);
}

void KeepRecord(std::int32_t chosen) {
  if (!Recording || Pos < 2) return;
  // The student must not notice: whatever fails here is told the operator at the end.
  try {
    const bool firstWrite = KeptFile.empty();
    if (firstWrite) Begin();
    if (static_cast<int>(Chosen.size()) < Pos - 2) Chosen.push_back(chosen);
    Update(firstWrite);
    // The sync to disk would hold up the press; the writer's thread makes it.
    platform::WriteSoon(Spool, KeptFile, RecordJson(Kept), platform::ShareSoon);
    WriteFailure.reset();
  } catch (const std::exception& error) {
    WriteFailure = error.what();
  }
  if (!Finished || Warned) return;
  if (!WriteFailure) WriteFailure = LastWriteFailure();
  if (WriteFailure) {
    Warned = true;
    platform::ShowWarning("Результат не сохранён: " + *WriteFailure);
  }
}

void FinishRecords() {
  if (!Recording) return;
  // The window is gone by now; only the end of the program waits.
  platform::WaitForWrites(std::chrono::seconds(5));
  // A share that works takes the last version in milliseconds. A copier still
  // busy after this finishes on its own; the program does not wait for it.
  platform::WaitForShare(ShareEndWait);
}

std::string RecordFile() { return KeptFile; }

void ResetRecordForTests() {
  Recording = false;
  Spool.clear();
  Kept = Record{};
  KeptFile.clear();
  Chosen.clear();
  WriteFailure.reset();
  Warned = false;
}

}  // namespace test_
