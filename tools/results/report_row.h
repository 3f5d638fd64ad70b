#pragma once
// What the reports print, and nothing more: one compact row per attempt and
// per test only counts. A record is dropped once its row is taken, so that a
// school's years of records fit in memory; every output (the table, the CSV,
// the HTML page, a workbook, a printed sheet) is made from these.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "analysis.h"
#include "attempt.h"

// The texts of a report's rows, kept as long as the report: those that many
// attempts share (surname, group, test, station) once each, the others
// (start, id) packed one after another, without a block of memory each.
class ReportTexts {
 public:
  std::string_view Shared(const std::string& text);
  std::string_view Kept(std::string_view text);

 private:
  std::unordered_set<std::string> shared_;
  std::vector<std::unique_ptr<char[]>> chunks_;
  std::size_t used_ = 0, size_ = 0;  // of the last chunk
};

// One attempt, or one copy of a doubtful one, as small as it can be kept:
// its texts look into the report's ReportTexts.
struct ReportRow {
  std::string_view started, station, id;  // with given and copy: where it stands (ReportOrder)
  std::string_view surname, group, testName, testSha256;
  std::string_view ended;  // when it ended; of an unfinished attempt, its last write
  std::uint32_t given = 0, copy = 0;
  int answered = 0, asked = 0, points = 0;
  std::optional<int> rightAnswers;  // a record from before they were written may not say them
  std::optional<int> grade;
  int resumes = 0;  // how often the attempt was continued
  int extraMinutes = 0;
  bool finished = false;
  bool timedOut = false;
  bool continuedOrExtended = false;
  std::optional<long> secondsTaken;  // SecondsTaken
  std::optional<long> secondsLeft;   // of the test time, as the record says it
  std::optional<long> secondsDown;   // SecondsDown

  // The files holding it and why it is in doubt: said of a doubtful copy only.
  struct Apart {
    std::vector<std::string> files, doubts;
  };
  std::unique_ptr<const Apart> apart;  // also the file of a record without an id, its key

  const std::vector<std::string>& files() const;
  const std::vector<std::string>& doubts() const;
  bool doubtful() const { return !doubts().empty(); }
  // Counted in the means, the charts and the analysis.
  bool counted() const { return finished && !doubtful(); }
  AttemptKeyType Key() const;
};

// Rows in the order of their ReportOrder.
bool RowBefore(const ReportRow& x, const ReportRow& y);

// The counts of one test's counted attempts.
struct TestTally {
  ItemTally items;
  // Per question number: its text as the last attempt in order gave it, how
  // many were asked it and how many answered it right.
  struct Asked {
    std::string text;
    std::optional<std::pair<ReportOrder, std::size_t>> textFrom;
    long asked = 0, right = 0;
  };
  std::map<int, Asked> questions;
};

struct ReportData {
  std::deque<ReportRow> rows;              // by ReportOrder; a deque grows without moving them all
  std::map<std::string, TestTally> tests;  // by SHA-256
  // Each test's SHA-256 with a path its attempts give, in the order the rows
  // first give them: where the test file may be found.
  std::vector<std::pair<std::string, std::string>> testFiles;
  bool continued = false;  // some attempt was continued or given extra time

  ReportData() = default;
  ReportData(ReportData&&) = default;
  ReportData& operator=(ReportData&&) = default;

  ReportTexts& Texts();
  // The texts of another report's rows kept here too.
  void KeepTextsOf(ReportData& other);

 private:
  // One for each builder merged in: the rows look into them.
  std::vector<std::unique_ptr<ReportTexts>> texts_;
};

// The counts of every test, taken from many threads at once: each test's
// counts have a lock of their own, so that threads counting different tests
// do not wait for each other, and no test is counted twice over in memory.
class TestTallies {
 public:
  void Add(const Attempt& counted, const ReportOrder& order);
  std::map<std::string, TestTally> Take();

 private:
  struct Locked {
    std::mutex mutex;
    TestTally tally;
  };
  std::mutex mutex_;
  std::map<std::string, std::unique_ptr<Locked>> tests_;
};

// Takes the attempts of a report, as OncePerAttempt gives them, a few at a
// time and in any order; Finish puts the rows in order. One builder for
// each thread, merged at the end.
class ReportBuilder {
 public:
  // The counted attempts go to tallies; without them only the rows are
  // taken: the table and the CSV count no questions, which is much of the work.
  explicit ReportBuilder(TestTallies* tallies) : tallies_(tallies) {}
  // once: every copy OncePerAttempt kept of one or more attempts.
  void Add(std::vector<Attempt> once);
  void Merge(ReportBuilder&& other);
  ReportData Finish();

 private:
  friend ReportData ReportOf(std::vector<Attempt> once);
  void AddOne(Attempt& a, std::size_t given, std::size_t copy);

  TestTallies* tallies_;
  ReportData data_;
  std::map<std::pair<std::string, std::string>, ReportOrder> testFiles_;
};

// The report on attempts at hand, in their order (as OncePerAttempt gives
// them).
ReportData ReportOf(std::vector<Attempt> once);
