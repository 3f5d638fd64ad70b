#include "run/continuation.h"

#include <algorithm>
#include <set>

#include "records/claims.h"
#include "records/file_name.h"
#include "records/time_left.h"
#include "run/countdown_figures.h"

namespace test_ {
namespace {

// The copy that counts of the same attempt lies elsewhere (a finished one,
// else the higher claim, else the later version); of two equal ones the
// spool's stands.
bool Superseded(const std::vector<FoundRecord>& found, std::size_t i) {
  for (std::size_t j = 0; j < found.size(); ++j) {
    if (j == i || !records::SameAttempt(found[i].record, found[j].record)) continue;
    const records::Record &mine = found[i].record, &theirs = found[j].record;
    if (records::CountsOver(theirs, mine)) return true;
    if (records::CountsOver(mine, theirs)) continue;
    if ((found[j].place == FoundRecord::Spool) != (found[i].place == FoundRecord::Spool))
      return found[j].place == FoundRecord::Spool;
    if (found[j].place == found[i].place && j < i) return true;
  }
  return false;
}

// Written on once more, continued and given the most extra time, the record
// stays within what a reader takes.
bool RoomToWriteOn(const records::Record& r) {
  return r.version < records::kMaxRecordedCount && r.claim >= 0 &&
         r.claim < records::kMaxRecordedCount - records::kMaxClaimsProbed - 1 && r.extraMinutes >= 0 &&
         r.extraMinutes <= records::kMaxRecordedCount - kMaxExtraMinutes &&
         static_cast<int>(r.resumes.size()) < records::kMaxRecordedItems &&
         static_cast<int>(r.extraTime.size()) < records::kMaxRecordedItems;
}

// The record holds a whole draw of this test and a question on screen whose
// predecessors are all answered: enough to go on exactly where it stopped.
bool Usable(const records::Record& r, const Here& here) {
  if (static_cast<int>(r.order.size()) != here.askCount || r.askCount != here.askCount) return false;
  std::set<int> seen;
  for (const int number : r.order)
    if (number < 1 || number > here.loadedCount || !seen.insert(number).second) return false;
  if (r.onScreen < 1 || r.onScreen > here.askCount || r.answered != r.onScreen - 1) return false;
  if (static_cast<int>(r.questions.size()) < r.answered) return false;
  for (int position = 1; position <= r.answered; ++position) {
    const records::RecordedQuestion& q = r.questions[position - 1];
    if (q.position != position || q.number != r.order[position - 1]) return false;
  }
  return r.secondsUsed >= 0 && r.timeLimit.has_value() && RoomToWriteOn(r);
}

}  // namespace

std::int64_t SecondsLeftOf(const records::Record& record) {
  const std::int64_t given = GivenMinutes(record.timeLimit.value_or(0), record.extraMinutes);
  return std::max<std::int64_t>(0, given * 60 - record.secondsUsed);
}

std::vector<Verdict> JudgeRecords(const std::vector<FoundRecord>& found, const Here& here) {
  std::vector<Verdict> verdicts;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const FoundRecord& f = found[i];
    const records::Record& r = f.record;
    const bool fromShare = f.place == FoundRecord::Share;
    Verdict verdict = Verdict::Offered;
    if (here.testSha256.empty() || r.testSha256 != here.testSha256 || (!fromShare && r.testPath != here.testPath))
      verdict = Verdict::OtherTest;
    // Written under its name, a record would overwrite whatever attempt the name is another's.
    else if (f.fileName != records::OwnFileName(r))
      verdict = Verdict::Misnamed;
    else if (Superseded(found, i))
      verdict = Verdict::Superseded;
    else if (r.finished)
      verdict = Verdict::Finished;
    else if (fromShare ? r.station == here.station : r.account != here.account)
      verdict = Verdict::NotOurs;
    // A running station writes at least every 15 s; one that is thinking is
    // left alone, even when its time is up, since it ends the attempt itself.
    else if (fromShare && f.unchangedSeconds < kStaleShareSeconds)
      verdict = Verdict::Changing;
    else if (!Usable(r, here))
      verdict = Verdict::Unusable;
    else if (SecondsLeftOf(r) <= 0)
      verdict = Verdict::TimedOut;
    verdicts.push_back(verdict);
  }
  return verdicts;
}

void EndByOperator(records::Record& record, const std::string& now) {
  record.updated = record.ended = now;
  record.finished = true;
  record.endedBy = "operator";
  record.onScreen = 0;
  ++record.version;
}

// As the running program ends a time-out: the question on screen counts among
// the answers, with none chosen.
void EndAsTimeOut(records::Record& record, const std::string& now, int grade, const std::string& gradeText) {
  record.updated = record.ended = now;
  record.finished = true;
  record.endedBy = "timeout";
  if (record.onScreen >= 1 && record.onScreen <= static_cast<int>(record.questions.size())) {
    records::RecordedQuestion& q = record.questions[record.onScreen - 1];
    q.answer = 0;
    q.answerText.clear();
    q.score = 0;
    record.answered = record.onScreen;
  }
  record.wrong = record.answered - record.right;
  record.timeLeft = records::TimeLeftText(0, 0);
  record.secondsUsed = static_cast<int>(
      std::clamp<std::int64_t>(std::int64_t{GivenMinutes(record.timeLimit.value_or(0), record.extraMinutes)} * 60,
                               0, 1000000));
  record.grade = grade;
  record.gradeText = gradeText;
  record.onScreen = 0;
  ++record.version;
}

void NoteResumption(records::Record& record, const std::string& now, const std::string& station) {
  record.resumes.push_back({now, station, record.secondsUsed, record.version});
}

void GrantMinutes(records::Record& record, const std::string& now, int minutes) {
  record.extraTime.push_back({now, minutes});
  record.extraMinutes += minutes;
}

}  // namespace test_
