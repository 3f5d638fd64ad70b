#pragma once
// The record of the attempt, kept beside the run: written to the local spool
// at the Start press, after every accepted answer and at the end, and copied
// into the room's share. Only a spool that cannot be written is ever shown.
#include <cstdint>
#include <string>

#include "platform/runtime/settings.h"

namespace test_ {

// Reads where records go and starts copying what earlier runs left in the
// spool. Until it is called nothing is recorded. Called at start-up.
void ReadResultsSettings(const std::string& file = platform::SystemSettingsFile());

// After each press of the running test; chosen is the answer the press scored.
// At the end of the test it warns once when the record could not be kept.
void KeepRecord(std::int32_t chosen);

// Gives the spool's writer and the share a moment to take the last version
// before the program ends.
void FinishRecords();

// The file the record of this run goes to; empty before the Start press.
std::string RecordFile();

// Forgets the attempt and turns recording off, as before ReadResultsSettings.
void ResetRecordForTests();

}  // namespace test_
