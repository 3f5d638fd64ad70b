#pragma once
// What kvarel-results makes of the attempts: the terminal table, the CSV for a
// spreadsheet and the HTML report for the teacher. All UTF-8.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "analysis.h"
#include "attempt.h"

// h:mm:ss even under an hour: a spreadsheet reads "4:30" as four and a half
// hours. Empty for nothing.
std::string Clock(std::optional<long> seconds);

// The columns of continuations and extra time stand only in a report that has
// some; a room that never needed them gets the report it always had.
bool AnyContinued(const std::vector<Attempt>& attempts);

// The CSV's header, which the workbook's sheet of attempts shares.
std::vector<std::string> CsvColumns(bool continued);

std::string AttemptTable(const std::vector<Attempt>& attempts);

// With a byte-order mark, ";" between fields and CR LF line ends: what
// spreadsheets in a Russian locale open without asking.
std::string AttemptCsv(const std::vector<Attempt>& attempts);

// One page without scripts or links: per test the attempts with their grades in
// colour, the grades as a bar chart, the mean grade, the means of right
// answers and of points, the questions hardest first and their analysis;
// unfinished ones apart. The keys, by SHA-256, are of the test files at hand.
std::string AttemptHtml(const std::vector<Attempt>& attempts,
                        const std::map<std::string, TestKey>& keys = {});
