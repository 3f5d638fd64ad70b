#pragma once
// The record of the attempt, kept beside the run: written to the local spool
// at the Start press, after every accepted answer and at the end, and copied
// into the room's share. Only a spool that cannot be written is ever shown.
// The run hands over what it records as values (records/running_attempt.h); the
// keeping reads none of the run's.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/settings.h"
#include "records/keeping/continuation.h"
#include "records/running_attempt.h"

namespace records {

// Reads where records go and starts copying what earlier runs left in the
// spool. Until it is called nothing is recorded. Called at start-up.
void ReadResultsSettings(const std::string& file = platform::SystemSettingsFile());

// After each press of the running test, with the attempt as the press left it.
// At the end of the test it warns once when the record could not be kept.
void KeepRecord(const records::RunningAttempt& attempt);

// From the countdown between presses: writes the record again once this much
// test time has passed since it was last written, so that a station that goes
// down loses no more, and a station that stops writing can be told from one
// whose student is thinking.
inline constexpr std::int32_t kHeartbeatSeconds = 15;
void KeepRecordAlive(const records::RunningAttempt& attempt);

// The interrupted attempts of the test loaded that the operator may continue:
// this account's in the spool, other stations' on the share that have not
// changed for a minute; and of this station's own that do not fit the test,
// why, one line each. Those whose time ran out meanwhile are ended as
// time-outs here. Waits for the folders less than a second.
Interruptions FindInterrupted(const Here& here);

// The operator chose a new attempt: of the attempts offered, this station's
// own end, never to be offered again (EndedByNewAttempt).
void EndInterrupted(const std::vector<FoundRecord>& offered);

// Claims the attempt of found on the share before it is continued here, its
// claim then the one found's record is written under. Without a share the
// spool alone decides. What to tell the operator when it may not be
// continued here: another station has it, or the share did not answer in
// time for an attempt found there. Waits for the share at most a second.
std::optional<std::string> ClaimInterrupted(FoundRecord& found);

// Goes on with the attempt of found in the same file under the same id, the
// continuation noted, the extra minutes granted; attempt must already be the
// one found's, as the run took it up. Says whether the minutes were granted
// (GrantMinutes) and the minutes granted to the attempt in all.
struct Granted {
  bool granted;
  int extraMinutes;
};
Granted ContinueRecord(const FoundRecord& found, int extraMinutes, const records::RunningAttempt& attempt);

// The operator added minutes to the running test: written into the record
// at once. The minutes granted to the attempt in all; nothing, with nothing
// added, past the bounds of the grants.
std::optional<int> GrantExtraTime(int minutes, const records::RunningAttempt& attempt);

// Gives the spool's writer and the share a moment to take the last version
// before the program ends.
void FinishRecords();

// The file the record of this run goes to; empty before the Start press.
std::string RecordFile();

// Forgets the attempt and turns recording off, as before ReadResultsSettings.
void ResetRecordForTests();

}  // namespace records
