#pragma once
// What kvarel-results makes of the attempts: the terminal table, the CSV for a
// spreadsheet and the HTML report for the teacher. All UTF-8, made from the
// report's rows and handed on a piece at a time.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis.h"
#include "attempt.h"
#include "report_row.h"

// Where a report goes: a report of years of records is never held whole.
using ReportSink = std::function<void(std::string_view)>;

// h:mm:ss even under an hour: a spreadsheet reads "4:30" as four and a half
// hours. Empty for nothing.
std::string Clock(std::optional<long> seconds);

// The CSV's header, which the workbook's sheet of attempts shares; with the
// columns of continuations and extra time when the report has some.
std::vector<std::string> CsvColumns(bool continued);

void WriteAttemptTable(const ReportData& report, const ReportSink& out);

// Per SHA-256 the analysis of each test's counted attempts, with the key of
// its file when it is at hand: what the workbook and the printed sheets give.
std::map<std::string, TestAnalysis> AnalysesOf(const ReportData& report,
                                               const std::map<std::string, TestKey>& keys);

// With a byte-order mark, ";" between fields and CR LF line ends: what
// spreadsheets in a Russian locale open without asking.
void WriteAttemptCsv(const ReportData& report, const ReportSink& out);

// One page without scripts or links: per test the attempts with their grades in
// colour, the grades as a bar chart, the mean grade, the means of right
// answers and of points, the questions hardest first and their analysis;
// unfinished ones apart. The keys, by SHA-256, are of the test files at hand.
void WriteAttemptHtml(const ReportData& report, const std::map<std::string, TestKey>& keys,
                      const ReportSink& out);

// The same, whole, of attempts at hand in their order (as OncePerAttempt
// gives them).
std::string AttemptTable(const std::vector<Attempt>& attempts);
std::string AttemptCsv(const std::vector<Attempt>& attempts);
std::string AttemptHtml(const std::vector<Attempt>& attempts,
                        const std::map<std::string, TestKey>& keys = {});
