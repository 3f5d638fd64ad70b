#pragma once
// The record of the attempt, kept beside the run: written to the local spool
// at the Start press, after every accepted answer and at the end, and copied
// into the room's share. Only a spool that cannot be written is ever shown.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/settings.h"
#include "run/continuation.h"

namespace test_ {

// Reads where records go and starts copying what earlier runs left in the
// spool. Until it is called nothing is recorded. Called at start-up.
void ReadResultsSettings(const std::string& file = platform::SystemSettingsFile());

// After each press of the running test; chosen is the answer the press scored.
// At the end of the test it warns once when the record could not be kept.
void KeepRecord(std::int32_t chosen);

// From the countdown between presses: writes the record again once this much
// test time has passed since it was last written, so that a station that goes
// down loses no more, and a station that stops writing can be told from one
// whose student is thinking.
inline constexpr std::int32_t kHeartbeatSeconds = 15;
void KeepRecordAlive();

struct FoundInterrupted {
  // The spool's first: the share's answer, late, huge or broken, takes
  // nothing from them.
  std::vector<FoundRecord> offered;
  // Records passed over alone: too large, unreadable, broken, or past the
  // bounds of a look's answer.
  int skipped = 0;
  // Files named as records that were not opened, past the bounds of a look.
  int unread = 0;
  // A folder answered only in part before the wait was over.
  bool cutShort = false;
};

// The interrupted attempts of the test loaded that the operator may continue:
// this account's in the spool, other stations' on the share that have not
// changed for a minute. Those whose time ran out meanwhile are ended as
// time-outs here. Waits for the folders less than a second.
FoundInterrupted FindInterrupted();

// The operator chose a new attempt: the attempts offered end, never to be
// offered again.
void EndInterrupted(const std::vector<FoundRecord>& offered);

// Goes on with the attempt of found in the same file under the same id, the
// continuation noted, the extra minutes granted; the run values must already
// come from it (RunFromRecord).
void ContinueRecord(const FoundRecord& found, int extraMinutes);

// The operator added minutes to the running test: written into the record
// at once.
void GrantExtraTime(int minutes);

// Gives the spool's writer and the share a moment to take the last version
// before the program ends.
void FinishRecords();

// The file the record of this run goes to; empty before the Start press.
std::string RecordFile();

// Forgets the attempt and turns recording off, as before ReadResultsSettings.
void ResetRecordForTests();

}  // namespace test_
