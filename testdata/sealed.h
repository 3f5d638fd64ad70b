#pragma once
// A sealed test: the test file and its pictures encrypted under a random key
// (XChaCha20-Poly1305), that key wrapped once for each operator password with
// a key derived by Argon2id. Every byte of the file is authenticated, the
// header as additional data of the contents, so a changed, cut or swapped file
// is refused, never half-read.
//
// Layout, numbers little-endian:
//   magic "KVTSEAL" 26, version (2 bytes), number of slots (1), 0 (1),
//   Argon2id passes (4), memory in KiB (4), salt (16),
//   size of the contents in the clear (8), nonce of the contents (24),
//   slots: nonce (24) and the key encrypted and tagged (48), each;
//   the contents encrypted and tagged;
//   BLAKE2b-256 of everything before, so that damage in transit is told
//   apart from a password that does not open the file.
// The contents in the clear: size of the test (4), the test's bytes, number of
// pictures (2), for each its name's size (2), the name, its size (4), its bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/errors.h"

namespace test_ {

// Where the sealed test stands: beside where Test.tst would.
inline constexpr const char* kSealedTestFileName = "Test.kvt";

// One Argon2id derivation opens the file: one salt for all its slots, each
// slot tried with the one key. These costs take an eighth of a second on
// the machine they were measured on (bench/sealed), so a computer five times
// slower still opens a test within a second.
inline constexpr unsigned long long kSealOpsLimit = 3;
inline constexpr std::size_t kSealMemLimit = std::size_t{64} << 20;
// A file asking more is refused before anything is derived: its header alone
// must not hold the program up or take its memory.
inline constexpr unsigned long long kMaxSealOpsLimit = 8;
inline constexpr std::size_t kMaxSealMemLimit = std::size_t{256} << 20;

inline constexpr int kMaxSealSlots = 8;
inline constexpr std::size_t kMaxSealedPictures = 64;
inline constexpr std::size_t kMaxSealedPictureName = 255;
inline constexpr std::uint64_t kMaxSealedPictureBytes = std::uint64_t{32} << 20;
// Read, checked and decrypted at a press of the main button: well within a
// second on an ordinary machine, and room for fifty large pictures.
inline constexpr std::uint64_t kMaxSealedFileBytes = std::uint64_t{128} << 20;

struct SealedPicture {
  std::string name;   // as the program asks for it: "image\name" (UTF-8)
  std::string bytes;
};

struct SealedContents {
  std::string test;   // the bytes of Test.tst
  std::vector<SealedPicture> pictures;
  // The picture of that name; nullptr when the test holds none.
  const std::string* Picture(std::string_view name) const;
};

// A file that is no sealed test, or one whose bytes were changed or cut; the
// text says why, in Russian.
struct ESealedTestDamaged : platform::Exception {
  using Exception::Exception;
};

// A whole file that none of its slots opens with the password given.
struct ESealedTestLocked : platform::Exception {
  using Exception::Exception;
};

// What the header tells without a password.
struct SealedSummary {
  int version = 0;
  int slotCount = 0;
  unsigned long long opsLimit = 0;
  std::size_t memLimit = 0;
  std::uint64_t contentsBytes = 0;
};

// The sealed file; one slot for each password (1 to kMaxSealSlots, none
// empty). Throws ESealedTestDamaged for contents over the limits above.
std::string SealTest(const SealedContents& contents, const std::vector<std::string>& passwords,
                     unsigned long long opsLimit = kSealOpsLimit, std::size_t memLimit = kSealMemLimit);

// The file begins as a sealed test does: whole or not, it is no plain test.
bool LooksSealed(std::string_view file);

// Throws ESealedTestDamaged.
SealedSummary ReadSealedSummary(std::string_view file);

// Throws ESealedTestDamaged or ESealedTestLocked.
SealedContents OpenSealedTest(std::string_view file, std::string_view password);

// The contents once decrypted, read under the same limits. Throws
// ESealedTestDamaged.
SealedContents ReadSealedContents(std::string_view clear);

// The text for a password that the settings accept but that opens no slot.
inline constexpr const char* kSealedTestLockedMessage =
    "Этим паролем тест не открыть: он запечатан другими паролями. Запечатайте его заново командой kvarel-seal";

}  // namespace test_
