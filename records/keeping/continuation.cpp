#include "records/keeping/continuation.h"

#include <algorithm>
#include <set>
#include <vector>

#include "records/claims.h"
#include "records/file_name.h"
#include "records/time_left.h"

namespace records {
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

std::size_t Characters(const std::string& utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Its texts are no longer than the program writes them.
bool TextsWithinBounds(const records::Record& r) {
  std::vector<const std::string*> texts{&r.id,      &r.program, &r.station,    &r.account,
                                        &r.surname, &r.group,   &r.testSha256, &r.started,
                                        &r.updated, &r.ended,   &r.endedBy,    &r.timeLeft};
  if (r.gradeText) texts.push_back(&*r.gradeText);
  for (const records::Resumption& resumption : r.resumes)
    texts.insert(texts.end(), {&resumption.at, &resumption.station});
  for (const records::ExtraTime& grant : r.extraTime) texts.push_back(&grant.at);
  return r.testPath.size() <= records::kMaxPathBytes &&
         std::all_of(texts.begin(), texts.end(), [](const std::string* text) {
           return Characters(*text) <= records::kMaxTextCharacters;
         });
}

// Continued once more, the record stays within what the program writes;
// extra time is granted on only while there is room (GrantMinutes).
bool RoomToWriteOn(const records::Record& r) {
  return r.version < records::kMaxRecordedCount && r.claim >= 0 &&
         r.claim < records::kMaxRecordedCount - records::kMaxClaimsProbed - 1 && r.extraMinutes >= 0 &&
         r.extraMinutes <= records::kMaxGrantedMinutes &&
         static_cast<int>(r.resumes.size()) < records::kMaxResumptions &&
         static_cast<int>(r.extraTime.size()) <= records::kMaxExtraTimeGrants;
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
  // The minutes granted are those of the grants listed, each one of the dialog's.
  std::int64_t granted = 0;
  for (const records::ExtraTime& grant : r.extraTime) {
    if (grant.minutes < 1 || grant.minutes > kMaxExtraMinutes) return false;
    granted += grant.minutes;
  }
  return granted == r.extraMinutes && r.secondsUsed >= 0 && RoomToWriteOn(r) &&
         TextsWithinBounds(r);
}

}  // namespace

std::vector<FoundRecord> EndedByNewAttempt(const std::vector<FoundRecord>& offered) {
  std::vector<FoundRecord> own;
  for (const FoundRecord& found : offered)
    if (found.place == FoundRecord::Spool) own.push_back(found);
  return own;
}

std::string ShownText(const std::string& utf8) {
  // A character begins at every byte that does not continue one.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < utf8.size() && starts.size() <= kShownTextLength; ++i)
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) starts.push_back(i);
  if (starts.size() <= kShownTextLength) return utf8;
  return utf8.substr(0, starts[kShownTextLength - 1]) + "…";
}

std::string LastStation(const records::Record& record) {
  return ShownText(record.resumes.empty() ? record.station : record.resumes.back().station);
}

std::int64_t SecondsLeftOf(const records::Record& record, int timeLimit) {
  const std::int64_t given = GivenMinutes(timeLimit, record.extraMinutes);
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
    else if (here.unfit && here.unfit(r))
      verdict = Verdict::Unfit;
    else if (SecondsLeftOf(r, here.timeLimit) <= 0)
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
void EndAsTimeOut(records::Record& record, const std::string& now, int timeLimit) {
  record.updated = record.ended = now;
  record.finished = true;
  record.endedBy = "timeout";
  record.timeLimit = timeLimit;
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
      std::clamp<std::int64_t>(std::int64_t{GivenMinutes(timeLimit, record.extraMinutes)} * 60, 0,
                               records::kMaxRecordedCount));
  record.onScreen = 0;
  ++record.version;
}

void NoteResumption(records::Record& record, const std::string& now, const std::string& station) {
  record.resumes.push_back({now, station, record.secondsUsed, record.version});
}

bool GrantMinutes(records::Record& record, const std::string& now, int minutes) {
  if (minutes < 1 || minutes > kMaxExtraMinutes ||
      static_cast<int>(record.extraTime.size()) >= records::kMaxExtraTimeGrants ||
      record.extraMinutes > records::kMaxGrantedMinutes - minutes)
    return false;
  record.extraTime.push_back({now, minutes});
  record.extraMinutes += minutes;
  return true;
}

std::string GrantRefused() {
  return "Время не добавлено: на одну попытку не больше " +
         std::to_string(records::kMaxExtraTimeGrants) + " прибавок и " +
         std::to_string(records::kMaxGrantedMinutes) + " минут всего.";
}

}  // namespace records
