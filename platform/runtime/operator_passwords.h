#pragma once
// The operator passwords: a list of salted Argon2id hashes, never the passwords
// themselves.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Cost of one hash. Chosen so that checking a list of four takes well under
// half a second; entries made with other parameters are never accepted, which
// keeps that bound whatever the setting holds.
inline constexpr unsigned long long PasswordOpsLimit = 2;
inline constexpr std::size_t PasswordMemLimit = 8u << 20;
// Only this many entries are checked, for the same bound.
inline constexpr int MaxOperatorPasswords = 8;

// The setting's name and its default: the hashes of "jw", "JW", "оц", "ОЦ".
inline constexpr const char* OperatorPasswordsKey = "OperatorPasswords";
const std::vector<std::string>& DefaultOperatorPasswords();

// A salted hash of a password (UTF-8), in the encoded form that holds its
// algorithm, parameters and salt.
std::string HashPassword(std::string_view password);

// The whole entry matches one of the first MaxOperatorPasswords hashes of the
// list: case-sensitive, nothing trimmed.
bool PasswordAccepted(std::string_view entry, const std::vector<std::string>& hashes);

}  // namespace platform
