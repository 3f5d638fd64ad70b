/*
 * Turns a SHA-256 digest or random bytes from libsodium into hex text, two characters for each
 * byte.
 */
#include "platform/runtime/digest.h"

#include <sodium.h>

#include <vector>

namespace platform {
namespace {

std::string Hex(const unsigned char* bytes, std::size_t n) {
  // sodium_bin2hex also writes a terminating NUL, so the buffer has one character more, dropped
  // again below.
  std::string hex(n * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes, n);
  hex.pop_back();
  return hex;
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return Hex(digest, sizeof digest);
}

std::string RandomHex(int bytes) {
  // A static initialiser runs once, even when several threads arrive together.
  static const bool ready = sodium_init() >= 0;
  (void)ready;
  std::vector<unsigned char> random(static_cast<std::size_t>(bytes));
  randombytes_buf(random.data(), random.size());
  return Hex(random.data(), random.size());
}

}  // namespace platform
