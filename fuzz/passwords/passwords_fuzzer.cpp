// The operator passwords' setting is outside input: any entry, however broken,
// must be refused or checked without harm, and never at more than our cost.
// Input: the typed password, then one list entry a line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/operator_passwords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t end = bytes.find('\n');
  const std::string_view entry = bytes.substr(0, end);
  std::vector<std::string> hashes;
  while (end != std::string_view::npos) {
    const std::size_t start = end + 1;
    end = bytes.find('\n', start);
    hashes.emplace_back(bytes.substr(start, end == std::string_view::npos ? end : end - start));
  }
  platform::PasswordAccepted(entry, hashes);
  return 0;
}
