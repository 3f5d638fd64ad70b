// The floor kvarel-results is measured against on a school's years of
// records (bench/report_scale/run.sh): every record under ROOM found by the
// same walk, read and parsed by the same reader on as many threads as the
// tool takes, and nothing kept. Exits 1 when a file does not read.
//
// Usage: bench_report_scale_floor ROOM...
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "attempt.h"
#include "every_core.h"
#include "record_files.h"

int main(int argc, char** argv) {
  const std::vector<std::string> paths(argv + 1, argv + argc);
  const FoundRecords found = FindRecords(paths);
  std::atomic<std::size_t> failed{0}, questions{0};
  OnEveryCore(found.files.size(), [&](std::size_t i) {
    const RecordBytes bytes = ReadRecordFile(found.files[i], kMaxRecordBytes);
    std::string error = bytes.error;
    const std::optional<Attempt> attempt = error.empty() ? ReadAttempt(bytes.bytes, error) : std::nullopt;
    if (!attempt) ++failed;
    // Something of every record is used, so that no reading is left out.
    else questions += attempt->questions.size();
  });
  std::printf("%zu records, %zu questions answered, %zu unread\n", found.files.size(), questions.load(),
              failed.load());
  return failed == 0 && found.passedOver.empty() ? 0 : 1;
}
