#pragma once
// Interrupted attempts: which records found after the operator's password
// are offered to be continued, and what becomes of those that are not.
#include <cstdint>
#include <string>
#include <vector>

#include "records/record.h"

namespace test_ {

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
  Misnamed,    // under a file name the program does not give it: never continued nor ended
};

// What this program start runs: the test and where. On the station itself
// an attempt of this test is one of the same file, bytes and place alike, so
// that attempts left in the spool by a copy of the test elsewhere stay
// apart; on the share the stations' folders may differ, and the bytes decide.
struct Here {
  std::string testSha256;  // empty: no test was read
  std::string testPath;
  std::string station;
  std::string account;
  int askCount = 0;
  int loadedCount = 0;
};

// One verdict for each record found, in the same order.
std::vector<Verdict> JudgeRecords(const std::vector<FoundRecord>& found, const Here& here);

// The test time that is left to the attempt, in seconds; none when the time is up.
std::int64_t SecondsLeftOf(const records::Record& record);

// The record ended: by the operator who chose a new attempt, or as a time-out
// with the answers it had. Its version grows, so that it replaces the
// interrupted one wherever it is copied.
void EndByOperator(records::Record& record, const std::string& now);
void EndAsTimeOut(records::Record& record, const std::string& now, int grade, const std::string& gradeText);

// The continuation of the attempt at now on station, from the version it
// has: its entry in resumes.
void NoteResumption(records::Record& record, const std::string& now, const std::string& station);

// Minutes granted at now, added to the extra time.
void GrantMinutes(records::Record& record, const std::string& now, int minutes);

}  // namespace test_
