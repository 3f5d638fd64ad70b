// A record found in the spool or on the share, whatever its bytes: judged
// without a crash; one offered holds a draw this test can go on from and
// time left, and puts the run where it stopped; one ended or continued is
// written and reads back the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/codepage.h"
#include "records/keeping/continuation.h"
#include "records/record_json.h"
#include "run/record.h"
#include "run/state.h"
#include "testdata/bank.h"

namespace {

// The bank the record says it was written from, so that a genuine one fits
// it and the way past the fit is fuzzed too.
void BankOf(const records::Record& record) {
  for (const records::RecordedQuestion& q : record.questions) {
    if (q.number < 1 || q.number > test_::LoadedCount) continue;
    test_::TQuestion& question = test_::Questions[q.number];
    question.Text = platform::Utf8ToAnsi(q.text) + "\r";
    if (q.answer < 1 || q.answer > test_::kMaxAnswers) continue;
    question.Answers[q.answer] = platform::Utf8ToAnsi(q.answerText) + "\r";
    question.Scores[q.answer] = static_cast<std::uint8_t>(q.score);
    question.AnswerCount = std::max<std::uint8_t>(question.AnswerCount, static_cast<std::uint8_t>(q.answer));
  }
}

void WrittenReadsBack(const records::Record& record) {
  std::string error;
  const auto read = records::ReadRecord(records::RecordJson(record), error);
  if (!read || !(*read == record)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto record =
      records::ReadRecord(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!record) return 0;
  test_::ResetForTests();
  test_::AskCount = 3;
  test_::LoadedCount = 5;
  test_::TimeLimit = record->timeLimit.value_or(0);
  BankOf(*record);
  const records::Here here{record->testSha256, record->testPath,  "st-02", record->account, 3, 5,
                         test_::TimeLimit,   test_::UnfitReason};
  for (const auto place : {records::FoundRecord::Spool, records::FoundRecord::Share}) {
    const records::FoundRecord found{*record, "x.json", place, 600};
    const records::Verdict verdict = records::JudgeRecords({found}, here).at(0);
    records::Record changed = *record;
    // The program ends only what it offers or finds timed out.
    if (verdict == records::Verdict::Offered) {
      if (records::SecondsLeftOf(*record, test_::TimeLimit) <= 0 || record->order.size() != 3)
        __builtin_trap();
      test_::RunFromRecord(*record);
      if (test_::Pos < 2 || test_::Pos > 4 || test_::Total != test_::TotalFromBank(*record))
        __builtin_trap();
      records::NoteResumption(changed, "2026-12-15T10:00:00+03:00", "st-02");
      records::GrantMinutes(changed, "2026-12-15T10:00:00+03:00", records::kMaxExtraMinutes);
      if (changed.extraMinutes > records::kMaxGrantedMinutes ||
          static_cast<int>(changed.extraTime.size()) > records::kMaxExtraTimeGrants)
        __builtin_trap();
      WrittenReadsBack(changed);
      changed = *record;
      records::EndByOperator(changed, "2026-12-15T10:00:00+03:00");
      WrittenReadsBack(changed);
    } else if (verdict == records::Verdict::TimedOut) {
      test_::EndTimedOut(changed, "2026-12-15T10:00:00+03:00");
      WrittenReadsBack(changed);
    }
  }
  return 0;
}
