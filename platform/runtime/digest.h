#pragma once
// Fingerprints and unguessable names.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// SHA-256 of the bytes, in lower-case hex.
std::string Sha256Hex(std::string_view bytes);
// SHA-256 of a file's bytes; nothing when it cannot be read.
std::optional<std::string> FileSha256Hex(const std::string& path);
// n random bytes from the system's generator, in lower-case hex.
std::string RandomHex(int bytes);

}  // namespace platform
