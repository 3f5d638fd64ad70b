// Any bytes as a sealed test, opened with the password its seeds were sealed
// with. The checksum is put right first, as a forger would, so that the
// changes reach the header, the slots and the authentication; the same bytes
// are also read as decrypted contents. Either they open whole within the
// limits or they are refused with a reason; never a crash, a hang or a leak.
#include <sodium.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/runtime/textfile.h"
#include "testdata/sealed.h"

using namespace test_;

namespace {

void Check(const SealedContents& c) {
  if (c.test.size() > platform::kMaxTestFileSize || c.pictures.size() > kMaxSealedPictures) std::abort();
  for (const SealedPicture& p : c.pictures)
    if (p.name.empty() || p.name.size() > kMaxSealedPictureName || p.bytes.size() > kMaxSealedPictureBytes)
      std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string file(reinterpret_cast<const char*>(data), size);
  try {
    Check(ReadSealedContents(file));
  } catch (const ESealedTestDamaged&) {
  }
  constexpr std::size_t n = crypto_generichash_BYTES;
  if (file.size() > n)
    crypto_generichash(reinterpret_cast<unsigned char*>(file.data()) + file.size() - n, n,
                       reinterpret_cast<const unsigned char*>(file.data()), file.size() - n, nullptr, 0);
  try {
    // Costs the fuzzer raises would only slow it down: kept at the seeds'.
    const SealedSummary s = ReadSealedSummary(file);
    if (s.opsLimit > crypto_pwhash_OPSLIMIT_MIN || s.memLimit > 64u << 10) return 0;
    Check(OpenSealedTest(file, "jw"));
  } catch (const ESealedTestDamaged&) {
  } catch (const ESealedTestLocked&) {
  }
  return 0;
}
