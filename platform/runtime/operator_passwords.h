#pragma once
// The operator passwords: a list of salted Argon2id hashes, never the passwords
// themselves.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/settings.h"

namespace platform {

// Cost of one hash. Chosen so that checking a list of four takes well under
// half a second; entries made with other parameters are never accepted, which
// keeps that bound whatever the setting holds.
inline constexpr unsigned long long kPasswordOpsLimit = 2;
inline constexpr std::size_t kPasswordMemLimit = 8u << 20;
// Only this many entries are checked, for the same bound.
inline constexpr int kMaxOperatorPasswords = 8;

// The setting's default (kOperatorPasswordsKey): the hashes of "jw", "JW", "оц", "ОЦ".
const std::vector<std::string>& DefaultOperatorPasswords();

// A salted hash of a password (UTF-8), in the encoded form that holds its
// algorithm, parameters and salt.
std::string HashPassword(std::string_view password);

// The whole entry matches one of the first kMaxOperatorPasswords hashes of the
// list: case-sensitive, nothing trimmed.
bool PasswordAccepted(std::string_view entry, const std::vector<std::string>& hashes);

// The operator passwords that a settings file puts in force.
struct OperatorPasswordSetting {
  bool builtIn = false;             // no setting at all: the default list holds
  std::vector<std::string> hashes;  // the list in force; empty when the file gives no usable hash
  int entries = 0;                  // entries of the file's list
  int usable = 0;                   // of them, those that may accept a password
  std::string problem;              // why the file's passwords do not hold (Russian); empty when they do
  bool changedByOthers = false;     // they do not hold since someone but root may change the file
};

// Reads the setting from the file as the program does (ReadSettingsFile). Only
// a file that does not exist, or one without the key, leaves the built-in
// passwords in force: a file that cannot be read, is no regular file, may be
// changed by someone but root or whose list holds no usable hash gives no
// password at all, since the built-in ones are known to everyone.
OperatorPasswordSetting ReadOperatorPasswordSetting(const std::string& file);

// Puts the list into the settings file in place of the one before, keeping the
// file's other lines; see ReplaceRegularFile for how. Throws Exception with a
// Russian text when the old file cannot be read or the new one written.
void WriteOperatorPasswords(const std::string& file, const std::vector<std::string>& hashes);

// The entries of the setting's list in an INI text, empty ones left out. A hash
// written without quotes comes out of the INI syntax split at its commas
// ("$argon2id$v=19$m=8192", "t=2", "p=1$..."); the parts are joined again.
std::optional<std::vector<std::string>> ParseOperatorPasswords(std::string_view ini);

}  // namespace platform
