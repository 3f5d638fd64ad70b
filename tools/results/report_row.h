#pragma once
// What the reports print, and nothing more: one compact row per attempt and
// per test only counts. A record is dropped once its row is taken, so that a
// school's years of records fit in memory; every output (the table, the CSV,
// the HTML page, a workbook, a printed sheet) is made from these.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "analysis.h"
#include "attempt.h"

// One attempt, or one copy of a doubtful one. The texts that many attempts
// share (surname, group, test, SHA-256) are kept once in the report's pool.
struct ReportRow {
  ReportOrder order;  // its start, its station and id, and its copy
  std::string_view surname, group, testName, testSha256;
  int answered = 0, asked = 0, points = 0;
  std::optional<int> rightAnswers;  // a record from before they were written may not say them
  std::optional<int> grade;
  bool finished = false;
  bool timedOut = false;
  std::optional<long> secondsTaken;  // SecondsTaken
  std::optional<long> secondsLeft;   // of the test time, as the record says it
  int resumes = 0;                   // how often the attempt was continued
  std::optional<long> secondsDown;   // SecondsDown
  int extraMinutes = 0;
  bool continuedOrExtended = false;
  // Of a doubtful copy only: the files holding it and why it is in doubt.
  std::vector<std::string> files, doubts;

  const std::string& started() const { return order.started; }
  const std::string& station() const { return std::get<0>(order.key); }
  bool doubtful() const { return !doubts.empty(); }
  // Counted in the means, the charts and the analysis.
  bool counted() const { return finished && !doubtful(); }
};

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
  std::vector<ReportRow> rows;           // by ReportOrder
  std::map<std::string, TestTally> tests;  // by SHA-256
  // Each test's SHA-256 with a path its attempts give, in the order the rows
  // first give them: where the test file may be found.
  std::vector<std::pair<std::string, std::string>> testFiles;
  bool continued = false;  // some attempt was continued or given extra time

  ReportData() = default;
  ReportData(ReportData&&) = default;
  ReportData& operator=(ReportData&&) = default;

  // A text kept once however many rows give it.
  std::string_view Shared(const std::string& text);
  // The texts of another report's rows kept here too.
  void KeepTextsOf(ReportData& other);

 private:
  // One pool for each builder merged in: the rows look into them.
  std::vector<std::unique_ptr<std::unordered_set<std::string>>> pools_;
};

// Takes the attempts of a report, as OncePerAttempt gives them, a few at a
// time and in any order; Finish puts the rows in order. One builder for
// each thread, merged at the end.
class ReportBuilder {
 public:
  // Without questions only the rows are taken: the table and the CSV count no
  // questions, which is most of the work.
  explicit ReportBuilder(bool questions = true) : questions_(questions) {}
  // once: every copy OncePerAttempt kept of one or more attempts.
  void Add(std::vector<Attempt> once);
  void Merge(ReportBuilder&& other);
  ReportData Finish();

 private:
  friend ReportData ReportOf(std::vector<Attempt> once);
  void AddOne(Attempt& a, ReportOrder order);

  bool questions_;
  ReportData data_;
  std::map<std::pair<std::string, std::string>, ReportOrder> testFiles_;
};

// The report on attempts at hand, in their order (as OncePerAttempt gives
// them).
ReportData ReportOf(std::vector<Attempt> once);
