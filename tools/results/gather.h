#pragma once
// The report's rows from the record files under the paths a teacher names.
// The files are read and parsed on every core, and each record is dropped as
// soon as its row and counts are taken; copies of one attempt are found by
// the id in their files' names and read together, so that counting an
// attempt once needs no record kept for long.
#include <string>
#include <vector>

#include "report_row.h"

struct GatheredRecords {
  ReportData report;
  // "path: why, пропущен." of what was passed over, then of each file that
  // did not read, in the walk's order.
  std::vector<std::string> notes;
};

// With questions, the counts of every test's questions too (ReportBuilder).
GatheredRecords GatherRecords(const std::vector<std::string>& paths, bool questions);
