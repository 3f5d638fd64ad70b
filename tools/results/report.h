#pragma once
// What kvarel-results makes of the attempts: the terminal table, the CSV for a
// spreadsheet and the HTML report for the teacher. All UTF-8, made from the
// report's rows and handed on a piece at a time.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "analysis.h"
#include "attempt.h"
#include "report_row.h"

// Where a report goes: a report of years of records is never held whole.
using ReportSink = std::function<void(std::string_view)>;

void WriteAttemptTable(const ReportData& report, const ReportSink& out);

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
