#include "attempt.h"

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <tuple>
#include <utility>

#include "records/record_json.h"

namespace {

// The fields the report stands on, the files it was found in aside.
auto Fields(const Attempt& a) {
  return std::tie(a.finished, a.answered, a.updated, a.id, a.station, a.testPath, a.testSha256,
                  a.surname, a.group, a.started, a.ended, a.endedBy, a.asked, a.right, a.wrong,
                  a.rightAnswers, a.points, a.timeLimit, a.timeLeft, a.grade, a.questions,
                  a.version, a.order, a.onScreen, a.secondsUsed, a.resumes, a.extraMinutes,
                  a.extraTime, a.claim);
}

}  // namespace

std::optional<Attempt> ReadAttempt(std::string_view bytes, std::string& error) {
  if (bytes.size() > kMaxRecordBytes) {
    error = "файл слишком велик";
    return std::nullopt;
  }
  std::optional<records::Record> record = records::ReadRecord(bytes, error);
  if (!record) return std::nullopt;
  Attempt attempt;
  static_cast<records::Record&>(attempt) = std::move(*record);
  // The question on screen has no answer yet; only scored ones count.
  std::erase_if(attempt.questions, [&](const records::RecordedQuestion& q) {
    // With answered 2, positions 1 and 2 stay, while 0 and 3 go.
    return q.position < 1 || q.position > attempt.answered;
  });
  return attempt;
}

AttemptKeyType AttemptKey(const Attempt& attempt) {
  // The file stands in for a missing id, so two records without one from the same station get
  // different keys.
  const bool byFile = attempt.id.empty() && !attempt.files.empty();
  return {attempt.station, attempt.id, byFile ? attempt.files.front() : std::string()};
}

bool SameRecord(const Attempt& x, const Attempt& y) { return Fields(x) == Fields(y); }

bool WrittenBefore(const Attempt& x, const Attempt& y) {
  // A continued attempt is written on by another station, whose clock may
  // be behind: a finished copy counts, then the higher claim, then the
  // version, as the copier and the program have it.
  const auto progress = [](const Attempt& a) {
    return std::tie(a.finished, a.claim, a.version, a.answered, a.updated);
  };
  if (progress(x) != progress(y)) return progress(x) < progress(y);
  return Fields(x) < Fields(y);
}

std::string Joined(const std::vector<std::string>& parts, const char* between) {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : between) + part;
  return joined;
}

std::string TestName(const Attempt& attempt) {
  // "tests/algebra/test.json" gives "algebra"; a bare "test.json" has no folder and gives its own
  // name.
  const std::filesystem::path path(attempt.testPath);
  const std::string folder = path.parent_path().filename().string();
  return folder.empty() ? path.filename().string() : folder;
}

bool TimedOut(const Attempt& attempt) { return attempt.finished && attempt.endedBy == "timeout"; }

namespace {

// A text that is no ISO date gives an invalid QDateTime, which callers must test with isValid
// before they count.
QDateTime Time(const std::string& iso) { return QDateTime::fromString(QString::fromStdString(iso), Qt::ISODate); }

}  // namespace

std::optional<long> SecondsDown(const Attempt& attempt) {
  if (attempt.resumes.empty()) return std::nullopt;
  const QDateTime start = Time(attempt.started);
  const QDateTime resumed = Time(attempt.resumes.back().at);
  if (!start.isValid() || !resumed.isValid()) return std::nullopt;
  // Started 09:00:00, last continued 09:30:00 with 1200 seconds used: 1800 - 1200 = 600. Counting
  // from the start takes in the earlier stops too. Clocks that disagree can make this negative,
  // hence the floor of 0.
  return std::max<long>(0, static_cast<long>(start.secsTo(resumed)) - attempt.resumes.back().secondsUsed);
}

std::optional<std::int64_t> WrittenAt(const Attempt& attempt) {
  const QDateTime written = Time(attempt.finished && !attempt.ended.empty() ? attempt.ended : attempt.updated);
  if (!written.isValid()) return std::nullopt;
  return written.toSecsSinceEpoch();
}

bool ContinuedOrExtended(const Attempt& attempt) {
  return !attempt.resumes.empty() || attempt.extraMinutes != 0 || !attempt.extraTime.empty();
}

std::optional<long> SecondsTaken(const Attempt& attempt) {
  // The time a continued attempt stood still is not the student's, and its
  // stations' clocks may disagree: the test time used says what was taken.
  if (!attempt.resumes.empty())
    return attempt.secondsUsed >= 0 ? std::optional<long>(attempt.secondsUsed) : std::nullopt;
  return SecondsPassed(attempt);
}

std::optional<long> SecondsPassed(const Attempt& attempt) {
  const auto time = Time;
  const QDateTime start = time(attempt.started);
  const QDateTime end = time(attempt.ended.empty() ? attempt.updated : attempt.ended);
  if (!start.isValid() || !end.isValid()) return std::nullopt;
  // The offsets are part of the times, so a change of summer time in between counts right.
  const qint64 seconds = start.secsTo(end);
  if (seconds < 0) return std::nullopt;
  return static_cast<long>(seconds);
}
