#include "platform/runtime/operator_passwords.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace platform {
namespace {

void InitSodium() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium cannot be initialised");
}

bool MadeWithOurParameters(const std::string& hash) {
  return crypto_pwhash_str_needs_rehash(hash.c_str(), PasswordOpsLimit, PasswordMemLimit) == 0;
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

std::string HashPassword(std::string_view password) {
  InitSodium();
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(hash, password.data(), password.size(), PasswordOpsLimit, PasswordMemLimit,
                            crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("Not enough memory to hash the password");
  return hash;
}

bool PasswordAccepted(std::string_view entry, const std::vector<std::string>& hashes) {
  InitSodium();
  const std::size_t checked = std::min(hashes.size(), std::size_t{MaxOperatorPasswords});
  for (std::size_t i = 0; i < checked; ++i) {
    const std::string& hash = hashes[i];
    if (MadeWithOurParameters(hash) &&
        crypto_pwhash_str_verify(hash.c_str(), entry.data(), entry.size()) == 0)
      return true;
  }
  return false;
}

}  // namespace platform
