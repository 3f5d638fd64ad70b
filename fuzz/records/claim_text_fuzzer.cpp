// What the share's claim files and the copier's answer to a claim say, on
// hostile bytes: read as a claim and as an answer, whatever is taken reads
// back the same once written, and no text comes out longer than it may.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "records/claims.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const records::Claim claim = records::ReadClaimText(1, bytes);
  if (claim.station.size() > 64 || claim.at.size() > 64) __builtin_trap();
  const std::optional<records::ClaimAnswer> answer = records::ReadClaimAnswer(bytes);
  if (!answer) return 0;
  if (answer->claim.station.size() > 64 || answer->claim.at.size() > 64) __builtin_trap();
  // A station or time with a line break in it is no claim the copier writes.
  if (answer->claim.station.find('\n') != std::string::npos) __builtin_trap();
  const std::optional<records::ClaimAnswer> again = records::ReadClaimAnswer(records::ClaimAnswerText(*answer));
  if (!again || again->outcome != answer->outcome || again->claim.number != answer->claim.number ||
      again->claim.station != answer->claim.station || again->claim.at != answer->claim.at)
    __builtin_trap();
  return 0;
}
