// The record reader of kvarel-results on hostile bytes, and the copies of one
// attempt weighed against each other and reported from whatever it accepts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "attempt.h"
#include "doubts.h"
#include "report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Two copies, as a spool and a share may hold them: the bytes before the
  // first NUL and those after it; without a NUL the same bytes twice.
  const std::size_t split = bytes.find('\0');
  const std::string_view parts[] = {
      bytes.substr(0, split), split == std::string_view::npos ? bytes : bytes.substr(split + 1)};
  std::vector<Attempt> copies;
  for (const std::string_view part : parts) {
    std::string error;
    auto attempt = ReadAttempt(part, error);
    if (!attempt) continue;
    // Named as the program names it, so that the copies are weighed on their contents.
    attempt->files = {ProgramsFileName(*attempt)};
    copies.push_back(*attempt);
  }
  const std::vector<Attempt> attempts = OncePerAttempt(copies);
  AttemptTable(attempts);
  AttemptCsv(attempts);
  AttemptHtml(attempts);
  return 0;
}
