/*
 * Checks operator passwords against Argon2id hashes, and reads and writes the list of hashes in
 * the settings file. Reading separates three cases: no file or no key gives the built-in hashes, a
 * refused file or a list without a usable hash gives a problem and no hashes, and anything else
 * gives the list as written. PasswordAccepted then tests an entry against such a list, so an empty
 * list accepts nothing.
 */
#include "platform/runtime/operator_passwords.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

#include "platform/runtime/errors.h"
#include "platform/runtime/regular_file.h"
#include "platform/runtime/settings.h"

namespace platform {
namespace {

void InitSodium() {
  // A negative result means failure; 1 only means that the library was initialised before.
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium cannot be initialised");
}

// The parameters after the first in an encoded Argon2 hash.
bool ContinuesHash(const std::string& part) { return part.rfind("t=", 0) == 0 || part.rfind("p=", 0) == 0; }

// A hash that a password may be accepted by: made with our parameters.
bool UsableHash(const std::string& hash) {
  InitSodium();
  // The result is 0 only for a well-formed hash with exactly these limits; other parameters give 1
  // and a malformed string gives -1. A settings file therefore cannot make a check cost more
  // memory or time than our own hashes do.
  return crypto_pwhash_str_needs_rehash(hash.c_str(), kPasswordOpsLimit, kPasswordMemLimit) == 0;
}

}  // namespace

// The four default passwords in their usual order, made with
// kvarel-passwd --print --count 4.
const std::vector<std::string>& DefaultOperatorPasswords() {
  static const std::vector<std::string> hashes = {
      "$argon2id$v=19$m=8192,t=2,p=1$7Cq7stxSsKFGstqIGl7/Aw$e31FNHffM/GfncBORghztKfr+C+OzK+ghx/tXjvPhbg",
      "$argon2id$v=19$m=8192,t=2,p=1$HyLqL8Dt0r7XEshHHbBbTQ$HHGAN7VLnLT1EP2lAjjr3d8UTWkM5XN4K+oZ9SUqk44",
      "$argon2id$v=19$m=8192,t=2,p=1$xCCsTlMrQPzxSvNDKIsUkQ$GlC+0NEJ8TvP8A5lU9fXD6odS7ViER0PhKys1ILFpD4",
      "$argon2id$v=19$m=8192,t=2,p=1$D7oeaODTbzFIXfJYq7+20Q$I4mVUVb8ttG2tpM2xHdK3kHRHlOMeKZVGhGab/ecou8",
  };
  return hashes;
}

// The result holds the salt and parameters along with the hash. The salt is random, so hashing one
// password twice gives different strings: compare through PasswordAccepted, not by equality.
std::string HashPassword(std::string_view password) {
  InitSodium();
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(hash, password.data(), password.size(), kPasswordOpsLimit, kPasswordMemLimit,
                            crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("Not enough memory to hash the password");
  return hash;
}

bool PasswordAccepted(std::string_view entry, const std::vector<std::string>& hashes) {
  InitSodium();
  // Each verification is slow on purpose, so the cap bounds how long a wrong entry takes to
  // refuse.
  const std::size_t checked = std::min(hashes.size(), std::size_t{kMaxOperatorPasswords});
  for (std::size_t i = 0; i < checked; ++i) {
    const std::string& hash = hashes[i];
    // The parameters are tested first, so that verification never runs with foreign ones.
    if (UsableHash(hash) &&
        crypto_pwhash_str_verify(hash.c_str(), entry.data(), entry.size()) == 0)
      return true;
  }
  return false;
}

std::optional<std::vector<std::string>> ParseOperatorPasswords(std::string_view ini) {
  const auto list = ParseListSetting(ini, kOperatorPasswordsKey);
  // A missing key is kept apart from a key with an empty list: the first leads to the built-in
  // passwords, the second to a problem.
  if (!list) return std::nullopt;
  std::vector<std::string> hashes;
  for (const std::string& entry : *list) {
    if (entry.empty()) continue;
    // A hash has commas of its own, so a list split at commas breaks it up:
    // "$argon2id$v=19$m=8192", "t=2" and "p=1$..." are joined again into one entry. A continuation
    // with no hash before it stays as an entry of its own, which counts but is not usable.
    if (ContinuesHash(entry) && !hashes.empty()) hashes.back() += "," + entry;
    else hashes.push_back(entry);
  }
  return hashes;
}

OperatorPasswordSetting ReadOperatorPasswordSetting(const std::string& file) {
  OperatorPasswordSetting setting;
  const SettingsFile settings = ReadSettingsFile(file);
  if (settings.outcome == SettingsFile::Missing) {
    setting.builtIn = true;
    setting.hashes = DefaultOperatorPasswords();
    setting.entries = setting.usable = static_cast<int>(setting.hashes.size());
    return setting;
  }
  // The hashes stay empty, so a file that cannot be relied on does not bring the built-in
  // passwords back.
  if (settings.outcome == SettingsFile::Refused) {
    setting.problem = settings.problem;
    setting.changedByOthers = settings.changedByOthers;
    return setting;
  }
  const auto hashes = ParseOperatorPasswords(settings.text);
  // The same file holds other settings (where results go, the exam's folder):
  // one without the key sets no password.
  if (!hashes) {
    setting.builtIn = true;
    setting.hashes = DefaultOperatorPasswords();
    setting.entries = setting.usable = static_cast<int>(setting.hashes.size());
    return setting;
  }
  setting.entries = static_cast<int>(hashes->size());
  const std::size_t checked = std::min(hashes->size(), std::size_t{kMaxOperatorPasswords});
  // Counts within the same first entries that PasswordAccepted tries, so a hash beyond the cap is
  // not reported as usable.
  setting.usable = static_cast<int>(std::count_if(hashes->begin(), hashes->begin() + checked, UsableHash));
  if (setting.usable == 0) {
    setting.problem = std::string("в параметре ") + kOperatorPasswordsKey + " файла " + file +
                      " нет ни одного хеша пароля, сделанного kvarel-passwd";
    // Entries past the cap were not examined, so the message speaks only for the first ones.
    if (setting.entries > kMaxOperatorPasswords) {
      const std::string checked = std::to_string(kMaxOperatorPasswords);
      setting.problem += ", среди первых " + checked + " записей";
    }
    return setting;
  }
  // Unusable entries stay in the list; PasswordAccepted tests each one again and passes over them.
  setting.hashes = *hashes;
  return setting;
}

void WriteOperatorPasswords(const std::string& file, const std::vector<std::string>& hashes) {
  // The old text is needed because the new file is built from it: writing after a failed read
  // would lose the other settings.
  const FileContents old = ReadRegularFile(file, kMaxSettingsFileSize);
  // Whatever is no regular file is refused by ReplaceRegularFile, with its reason.
  if (old.outcome == FileContents::CannotOpen || old.outcome == FileContents::TooLarge ||
      old.outcome == FileContents::ReadFailed) {
    const std::string why = WhyNotRead(old, kMaxSettingsFileSize);
    throw Exception("не удаётся прочесть файл " + file + ": " + why);
  }
  ReplaceRegularFile(file, WithListSetting(old.bytes, kOperatorPasswordsKey, hashes));
}

}  // namespace platform
