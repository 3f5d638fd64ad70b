#pragma once
// Fingerprints and unguessable names.
#include <string>
#include <string_view>

namespace platform {

// SHA-256 of the bytes, in lower-case hex.
std::string Sha256Hex(std::string_view bytes);
// n random bytes from the system's generator, in lower-case hex.
std::string RandomHex(int bytes);

}  // namespace platform
