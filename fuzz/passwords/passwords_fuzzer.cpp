// The operator passwords' settings file is outside input: any file, however
// broken, must be read and its entries refused or checked without harm, and
// never at more than our cost; and a list written back reads as written.
// Input: the typed password, then the settings file's text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/operator_passwords.h"
#include "platform/runtime/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t end = bytes.find('\n');
  const std::string_view entry = bytes.substr(0, end);
  const std::string_view ini = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
  const auto hashes = platform::ParseOperatorPasswords(ini);
  if (hashes) platform::PasswordAccepted(entry, *hashes);
  if (const auto list = platform::ParseListSetting(ini, platform::kOperatorPasswordsKey)) {
    const std::string written = platform::WithListSetting(ini, platform::kOperatorPasswordsKey, *list);
    if (platform::ParseListSetting(written, platform::kOperatorPasswordsKey) != list) __builtin_trap();
  }
  return 0;
}
