#pragma once
// What the results screen shows, worked out without a window.
#include <cstdint>
#include <string>

#include "platform/runtime/range_array.h"
#include "testdata/bank.h"

namespace test_ {

struct RunSummary {
  std::string surname;  // UTF-8
  std::string group;    // UTF-8
  std::int32_t askCount;
  std::int32_t pos;     // Pos after the press that ended the test
  std::int32_t total;
  std::int32_t remainMin;
  std::int32_t remainSec;
};

// The seven lines of the results, separated by CR, no CR after the last. UTF-8.
std::string ResultsText(const RunSummary& run);

// 1 to 4: the first of steps 1 to 3 whose threshold the total reaches, else 4.
int GradeStep(std::int32_t total, const platform::RangeArray<std::int32_t, 1, kMaxThresholds>& thresholds);

}  // namespace test_
