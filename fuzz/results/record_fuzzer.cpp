// The record reader of kvarel-results on hostile bytes, and the reports made
// from whatever it accepts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "attempt.h"
#include "report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto attempt =
      ReadAttempt(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (attempt) {
    const std::vector<Attempt> attempts = OncePerAttempt({*attempt, *attempt});
    AttemptTable(attempts);
    AttemptCsv(attempts);
    AttemptHtml(attempts);
  }
  return 0;
}
