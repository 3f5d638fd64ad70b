#pragma once
// One attempt as kvarel-results reads it from a record file.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "records/record.h"
#include "records/share_protocol.h"

// A record as found in files, with the report's doubts about it; of its
// questions only the scored ones count.
struct Attempt : records::Record {
  std::vector<std::string> files;  // every file found holding this very record
  // Why the report cannot take this record at its word; empty when nothing is wrong.
  std::vector<std::string> doubts;
};

// Bigger files are no records of ours, by the bound every reader of records keeps.
inline constexpr std::size_t kMaxRecordBytes = records::kMaxRecordFileBytes;

// Reads a record; nothing, with the reason in error, when the bytes are no
// record of ours or are damaged.
std::optional<Attempt> ReadAttempt(std::string_view bytes, std::string& error);

// Copies of one attempt share its station and id; a record without an id
// is an attempt of its own.
using AttemptKeyType = std::tuple<std::string, std::string, std::string>;
AttemptKeyType AttemptKey(const Attempt& attempt);

// Where an attempt stands in a report: by start, then by key, then as the
// copies of one attempt came; attempts given in an order of their own go by
// their place in it first. Reports are made from many files at once, so
// whatever depends on order (which text of a question is shown) goes by it.
struct ReportOrder {
  std::size_t given = 0;
  std::string started;
  AttemptKeyType key;
  std::size_t copy = 0;
  auto operator<=>(const ReportOrder&) const = default;
};

// The same record, wherever it was found: every field read is equal.
bool SameRecord(const Attempt& x, const Attempt& y);

// Copies of one attempt in the order they count: the finished one last, else
// by claim, version, answers and last update; other differences in a fixed
// order, so that the same records always come in the same order.
bool WrittenBefore(const Attempt& x, const Attempt& y);

// The parts one after another with between them: how the reports list files
// and doubts.
std::string Joined(const std::vector<std::string>& parts, const char* between);

// The name a teacher knows the test by: its file's folder.
std::string TestName(const Attempt& attempt);

// The attempt ended because the test's time was up.
bool TimedOut(const Attempt& attempt);

// What the attempt took of the student: SecondsPassed, but of a continued
// attempt the test time used, since the time its station was off is not the
// student's.
std::optional<long> SecondsTaken(const Attempt& attempt);

// From the start to the end, or to the last answer of an unfinished attempt,
// by the clock; nothing when the times cannot be read or the clock went back.
std::optional<long> SecondsPassed(const Attempt& attempt);

// How long the attempt stood still between its start and its last
// continuation: the time passed less the test time used then, so measured
// from the last write before each cut (up to a heartbeat before the cut
// itself). Nothing for an attempt never continued, or when the times cannot
// be read.
std::optional<long> SecondsDown(const Attempt& attempt);

// When the record was last written by its station's clock: its end, or its
// last update while unfinished, in seconds since the epoch; nothing when the
// time cannot be read.
std::optional<std::int64_t> WrittenAt(const Attempt& attempt);

// The attempt was continued by the operator or given extra time.
bool ContinuedOrExtended(const Attempt& attempt);
