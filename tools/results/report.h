#pragma once
// What kvarel-results makes of the attempts: the terminal table, the CSV for a
// spreadsheet and the HTML report for the teacher. All UTF-8.
#include <map>
#include <string>
#include <vector>

#include "analysis.h"
#include "attempt.h"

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
