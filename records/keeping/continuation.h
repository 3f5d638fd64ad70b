#pragma once
// Interrupted attempts: which records found after the operator's password
// are offered to be continued, and what becomes of those that are not.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "records/record.h"

namespace records {

// A record on the share that has not changed for this long is no longer
// written by a running station.
inline constexpr long kStaleShareSeconds = 60;

// The minutes the operator may add at one time.
inline constexpr int kMaxExtraMinutes = 600;

struct FoundRecord {
  enum Place { Spool, Share };
  records::Record record;
  std::string fileName;  // kept when the record is written again
  Place place = Spool;
  // By the share's own clock: the time since the file last changed.
  long unchangedSeconds = 0;
};

enum class Verdict {
  Offered,     // the operator may continue it
  TimedOut,    // its time ran out while the station was down: ended as a time-out
  OtherTest,   // of another test, or of no test
  Superseded,  // a later version of the same attempt was found
  Finished,    // ended already
  NotOurs,     // in the spool but of another account, or on the share from this station
  Changing,    // its station still writes it
  Unusable,    // says nothing a continuation could go on from
  Unfit,       // its questions, answers or texts are not those of the test loaded
  Misnamed,    // under a file name the program does not give it: never continued nor ended
};

// What this program start runs: the test and where. On the station itself
// an attempt of this test is one of the same file, bytes and place alike, so
// that attempts left in the spool by a copy of the test elsewhere stay
// apart; on the share the stations' folders may differ, and the bytes decide.
// The test's own figures count, never the record's.
struct Here {
  std::string testSha256;  // empty: no test was read
  std::string testPath;
  std::string station;
  std::string account;
  int askCount = 0;
  int loadedCount = 0;
  int timeLimit = 0;  // minutes
  // Why a record does not fit the question bank loaded; nothing when it does.
  std::function<std::optional<std::string>(const records::Record&)> unfit = {};
  // Ends a record whose time ran out while its station was down at now, as
  // the running program ends a time-out.
  std::function<void(records::Record&, const std::string& now)> endTimedOut = {};
};

// What the look found after the operator's password: the attempts offered,
// and of this station's own that do not fit the test, why, one line each.
struct Interruptions {
  // The spool's first: the share's answer, late, huge or broken, takes
  // nothing from them.
  std::vector<FoundRecord> offered;
  std::vector<std::string> unfit;
  // Records passed over alone: too large, unreadable, broken, or past the
  // bounds of a look's answer.
  int skipped = 0;
  // Files named as records that were not opened, past the bounds of a look.
  int unread = 0;
  // A folder answered only in part before the wait was over.
  bool cutShort = false;
};

// Of the attempts offered, those "Новая попытка" ends: this station's own,
// found in its spool. Another station's attempt stays for its station.
std::vector<FoundRecord> EndedByNewAttempt(const std::vector<FoundRecord>& offered);

// A text of a record as the operator is shown it: at most this many
// characters, a cut one ending in "…", so that no record can fill the screen.
inline constexpr std::size_t kShownTextLength = 60;
std::string ShownText(const std::string& utf8);

// The station that wrote the attempt last: the one that went down.
std::string LastStation(const records::Record& record);

// One verdict for each record found, in the same order.
std::vector<Verdict> JudgeRecords(const std::vector<FoundRecord>& found, const Here& here);

// The test time that is left to the attempt, in seconds: the test's limit and
// the minutes granted, less the time used; none when the time is up.
std::int64_t SecondsLeftOf(const records::Record& record, int timeLimit);

// The record ended: by the operator who chose a new attempt, or as a time-out
// of a test of timeLimit minutes with the answers it had, their scores and
// right already those of the bank. Its version grows, so that it replaces the
// interrupted one wherever it is copied. A time-out is graded afterwards.
void EndByOperator(records::Record& record, const std::string& now);
void EndAsTimeOut(records::Record& record, const std::string& now, int timeLimit);

// The continuation of the attempt at now on station, from the version it
// has: its entry in resumes.
void NoteResumption(records::Record& record, const std::string& now, const std::string& station);

// Minutes granted at now, added to the extra time; refused, with nothing
// granted, past the bounds of one attempt's grants, as GrantRefused says.
bool GrantMinutes(records::Record& record, const std::string& now, int minutes);
std::string GrantRefused();

}  // namespace records
