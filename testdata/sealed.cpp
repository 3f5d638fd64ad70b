/*
 * Turns a test with its pictures into one encrypted byte string and back. SealTest serialises the
 * contents, encrypts them under a fresh random key, stores that key once per password in slots
 * before the ciphertext and closes with a checksum. OpenSealedTest goes the other way: ReadHeader
 * checks sizes, checksum and cost limits before the password is put to work, one derived key is
 * tried on the slots, and the key found there decrypts the contents. Writer and reader must build
 * the same additional data byte for byte, or no tag matches. The public functions that call
 * libsodium begin with Initialise.
 */
#include "testdata/sealed.h"

#include <sodium.h>

#include <array>
#include <cstring>

#include "platform/runtime/textfile.h"

namespace test_ {
namespace {

constexpr std::string_view kMagic{"KVTSEAL\x1a", 8};
constexpr std::uint16_t kVersion = 1;

constexpr std::size_t kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr std::size_t kSaltBytes = crypto_pwhash_SALTBYTES;
constexpr std::size_t kSumBytes = crypto_generichash_BYTES;

// Offsets of the fixed header.
constexpr std::size_t kSlotCountAt = 10;
constexpr std::size_t kOpsAt = 12;
constexpr std::size_t kMemAt = 16;
constexpr std::size_t kSaltAt = 20;
// With a 16-byte salt and a 24-byte nonce the size stands at 36, the nonce at 44, and the fixed
// part ends at 68; a slot takes 24 + 32 + 16 = 72 bytes. SealTest appends its fields without these
// offsets, so a change of order or width must be made in both places.
constexpr std::size_t kSizeAt = kSaltAt + kSaltBytes;
constexpr std::size_t kNonceAt = kSizeAt + 8;
constexpr std::size_t kFixedBytes = kNonceAt + kNonceBytes;
constexpr std::size_t kSlotBytes = kNonceBytes + kKeyBytes + kTagBytes;

using Key = std::array<unsigned char, kKeyBytes>;

// Wiped however the function that holds it ends.
struct SecretKey {
  Key bytes{};
  // sodium_memzero, unlike a plain memset, is not optimised away when the memory is about to go
  // out of use.
  ~SecretKey() { sodium_memzero(bytes.data(), bytes.size()); }
};

// Does not return, so the code after a check may rely on the value being within limits. Sealing
// uses it too, for contents that are too large.
[[noreturn]] void Damaged(const std::string& why) {
  throw ESealedTestDamaged("Запечатанный тест повреждён: " + why);
}

// sodium_init gives 1 when the library is already set up, so calling this again is harmless and
// only a negative result is a failure.
void Initialise() {
  if (sodium_init() < 0) throw platform::Exception("Не запустить libsodium");
}

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }
unsigned char* Bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

// Lowest byte first: 0x0102 in 2 bytes is appended as 02 01. Bits above the given width are
// dropped, so the value must fit.
void Put(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// Starts from the highest byte, so 02 01 gives 0x01 and then 0x0102. The cast keeps bytes from
// 0x80 up from being sign-extended. Nothing is bounds-checked here: callers make sure of the
// length first.
std::uint64_t Get(std::string_view in, std::size_t at, int bytes) {
  std::uint64_t value = 0;
  for (int i = bytes; i-- > 0;) value = value << 8 | static_cast<unsigned char>(in[at + i]);
  return value;
}

// Reads the contents in the clear front to back, every size checked against
// what is left before anything is taken.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t Number(int size) {
    Need(size);
    const std::uint64_t value = Get(bytes_, at_, size);
    at_ += size;
    return value;
  }
  std::string Take(std::uint64_t size) {
    Need(size);
    std::string taken(bytes_.substr(at_, size));
    at_ += size;
    return taken;
  }
  bool Done() const { return at_ == bytes_.size(); }

 private:
  // Compares with what is left instead of adding size to at_, so a huge size cannot wrap around.
  // The subtraction cannot either, since at_ moves only after this check has passed.
  void Need(std::uint64_t size) const {
    if (size > bytes_.size() - at_) Damaged("содержимое короче, чем сказано в нём самом");
  }
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// Keeps the same limits as ReadSealedContents, so what is sealed can be read back. The total is
// checked after each picture, which stops the growth at the first one too many. The 1024 bytes set
// aside are enough for the largest wrapping: 68 fixed, 8 slots of 72, a 16-byte tag and a 32-byte
// sum make 692.
std::string ContentsInClear(const SealedContents& contents) {
  if (contents.test.size() > platform::kMaxTestFileSize) Damaged("тест больше " + platform::SizeText(platform::kMaxTestFileSize));
  if (contents.pictures.size() > kMaxSealedPictures)
    Damaged("рисунков больше " + std::to_string(kMaxSealedPictures));
  std::string out;
  Put(out, contents.test.size(), 4);
  out += contents.test;
  Put(out, contents.pictures.size(), 2);
  for (const SealedPicture& picture : contents.pictures) {
    if (picture.name.empty() || picture.name.size() > kMaxSealedPictureName)
      Damaged("имя рисунка пустое или длиннее " + std::to_string(kMaxSealedPictureName) + " байт");
    if (picture.bytes.size() > kMaxSealedPictureBytes)
      Damaged("рисунок " + picture.name + " больше " + platform::SizeText(kMaxSealedPictureBytes));
    Put(out, picture.name.size(), 2);
    out += picture.name;
    Put(out, picture.bytes.size(), 4);
    out += picture.bytes;
    // The header and the slots take a few hundred bytes of it.
    if (out.size() > kMaxSealedFileBytes - 1024)
      Damaged("тест с рисунками больше " + platform::SizeText(kMaxSealedFileBytes));
  }
  return out;
}

}  // namespace

// Holds each size against its own limit first, then Take holds it against the bytes left. The
// shortest valid input is six zero bytes: an empty test and no pictures.
SealedContents ReadSealedContents(std::string_view clear) {
  Reader in(clear);
  SealedContents contents;
  const std::uint64_t testSize = in.Number(4);
  if (testSize > platform::kMaxTestFileSize) Damaged("тест в нём больше допустимого");
  contents.test = in.Take(testSize);
  const std::uint64_t count = in.Number(2);
  if (count > kMaxSealedPictures) Damaged("рисунков в нём больше допустимого");
  for (std::uint64_t i = 0; i < count; ++i) {
    SealedPicture picture;
    const std::uint64_t nameSize = in.Number(2);
    if (nameSize == 0 || nameSize > kMaxSealedPictureName) Damaged("имя рисунка неверной длины");
    picture.name = in.Take(nameSize);
    const std::uint64_t size = in.Number(4);
    if (size > kMaxSealedPictureBytes) Damaged("рисунок в нём больше допустимого");
    picture.bytes = in.Take(size);
    contents.pictures.push_back(std::move(picture));
  }
  if (!in.Done()) Damaged("после рисунков лишние байты");
  return contents;
}

namespace {

// Slow and memory-hungry by design, with mem in bytes. The algorithm is named outright rather than
// left to the library's default, because another one would derive a different key and existing
// files would no longer open.
void DeriveKey(Key& key, std::string_view password, const unsigned char* salt, unsigned long long ops,
               std::size_t mem) {
  if (crypto_pwhash(key.data(), key.size(), password.data(), password.size(), salt, ops, mem,
                    crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw platform::Exception("Не хватило памяти, чтобы открыть запечатанный тест");
}

// A slot's additional data: the fixed header and the slot's number, so a
// slot moved to another place or file opens nothing. The number of slots is
// left out: with a slot removed the others still open, and the contents,
// which cover the whole header, tell the file was changed.
std::string SlotData(std::string_view file, int slot) {
  // Only the first 68 bytes are taken, so slots already appended while sealing do not enter, and
  // both sides get the same 69 bytes.
  std::string data(file.substr(0, kFixedBytes));
  data[kSlotCountAt] = 0;
  data += static_cast<char>(slot);
  return data;
}

struct Header {
  SealedSummary summary;
  std::size_t headerBytes = 0;  // fixed part and slots: the contents' additional data
};

// The order of checks decides which message is shown: a foreign file is told apart first, then an
// unknown version, then a wrong length, then changed bytes. Slot count and costs are judged after
// the checksum, so a damaged cost field is reported as damage.
Header ReadHeader(std::string_view file) {
  if (file.size() < kMagic.size() || file.substr(0, kMagic.size()) != kMagic)
    throw ESealedTestDamaged("Это не запечатанный тест Kvarel");
  if (file.size() > kMaxSealedFileBytes) Damaged("файл больше " + platform::SizeText(kMaxSealedFileBytes));
  // From here on the fixed fields can be read without further checks: the file has at least 68 +
  // 32 = 100 bytes.
  if (file.size() < kFixedBytes + kSumBytes) Damaged("файл обрезан");
  Header header;
  SealedSummary& s = header.summary;
  s.version = static_cast<int>(Get(file, kMagic.size(), 2));
  if (s.version != kVersion)
    throw ESealedTestDamaged("Запечатанный тест версии " + std::to_string(s.version) +
                             ": эта версия Kvarel читает только версию " + std::to_string(kVersion));
  s.slotCount = static_cast<unsigned char>(file[kSlotCountAt]);
  s.opsLimit = Get(file, kOpsAt, 4);
  // Stored in KiB, used in bytes: 65536 becomes 64 MiB.
  s.memLimit = static_cast<std::size_t>(Get(file, kMemAt, 4)) << 10;
  s.contentsBytes = Get(file, kSizeAt, 8);
  header.headerBytes = kFixedBytes + kSlotBytes * static_cast<std::size_t>(s.slotCount);
  // Must precede the sum below, which an arbitrary 64-bit size could overflow.
  if (s.contentsBytes > kMaxSealedFileBytes) Damaged("его длина не та, что записана в заголовке");
  // One slot and 1000 bytes of contents: 68 + 72 + 1000 + 16 + 32 = 1188.
  const std::uint64_t expected = header.headerBytes + s.contentsBytes + kTagBytes + kSumBytes;
  if (file.size() < expected) Damaged("файл обрезан");
  if (file.size() != expected) Damaged("его длина не та, что записана в заголовке");
  std::array<unsigned char, kSumBytes> sum{};
  // The sum needs no key, so damage is found without a password and before the costly derivation.
  crypto_generichash(sum.data(), sum.size(), Bytes(file), file.size() - kSumBytes, nullptr, 0);
  if (sodium_memcmp(sum.data(), Bytes(file) + file.size() - kSumBytes, kSumBytes) != 0)
    Damaged("контрольная сумма не сходится, байты файла изменены");
  if (file[kSlotCountAt + 1] != 0 || s.slotCount < 1 || s.slotCount > kMaxSealSlots)
    Damaged("число паролей в заголовке неверно");
  // Costs under the library's minimum would make crypto_pwhash fail, and DeriveKey would report
  // that as lack of memory.
  if (s.opsLimit < crypto_pwhash_OPSLIMIT_MIN || s.opsLimit > kMaxSealOpsLimit ||
      s.memLimit < crypto_pwhash_MEMLIMIT_MIN || s.memLimit > kMaxSealMemLimit)
    Damaged("он требует вычислений вне допустимых пределов");
  return header;
}

}  // namespace

// Names are compared byte for byte, case included; of two equal names the first wins. The pointer
// holds only while the pictures vector is left unchanged.
const std::string* SealedContents::Picture(std::string_view name) const {
  for (const SealedPicture& picture : pictures)
    if (picture.name == name) return &picture.bytes;
  return nullptr;
}

std::string SealTest(const SealedContents& contents, const std::vector<std::string>& passwords,
                     unsigned long long opsLimit, std::size_t memLimit) {
  Initialise();
  if (passwords.empty() || passwords.size() > static_cast<std::size_t>(kMaxSealSlots))
    throw platform::Exception("Паролей должно быть от 1 до " + std::to_string(kMaxSealSlots));
  std::string clear = ContentsInClear(contents);
  std::string file(kMagic);
  Put(file, kVersion, 2);
  Put(file, passwords.size(), 1);
  Put(file, 0, 1);
  Put(file, opsLimit, 4);
  Put(file, memLimit >> 10, 4);
  std::string salt(kSaltBytes, '\0');
  randombytes_buf(salt.data(), salt.size());
  file += salt;
  Put(file, clear.size(), 8);
  std::string nonce(kNonceBytes, '\0');
  randombytes_buf(nonce.data(), nonce.size());
  file += nonce;

  SecretKey key;
  crypto_aead_xchacha20poly1305_ietf_keygen(key.bytes.data());
  // The fixed header must be complete by now, because SlotData reads it back from file.
  for (std::size_t slot = 0; slot < passwords.size(); ++slot) {
    if (passwords[slot].empty()) throw platform::Exception("Пустой пароль не допускается");
    SecretKey wrapping;
    DeriveKey(wrapping.bytes, passwords[slot], Bytes(salt), opsLimit, memLimit);
    const std::string data = SlotData(file, static_cast<int>(slot));
    // Equal passwords derive equal wrapping keys under the shared salt, so each slot needs a nonce
    // of its own.
    std::string slotNonce(kNonceBytes, '\0');
    randombytes_buf(slotNonce.data(), slotNonce.size());
    std::string wrapped(kKeyBytes + kTagBytes, '\0');
    crypto_aead_xchacha20poly1305_ietf_encrypt(Bytes(wrapped), nullptr, key.bytes.data(), key.bytes.size(),
                                               Bytes(data), data.size(), nullptr, Bytes(slotNonce),
                                               wrapping.bytes.data());
    file += slotNonce;
    file += wrapped;
  }

  const std::size_t headerBytes = file.size();
  // Resized before any pointer into file is taken, since growing may move the bytes. The call then
  // reads the header and writes the ciphertext behind it in the same string.
  file.resize(headerBytes + clear.size() + kTagBytes);
  crypto_aead_xchacha20poly1305_ietf_encrypt(Bytes(file) + headerBytes, nullptr, Bytes(clear), clear.size(),
                                             Bytes(file), headerBytes, nullptr, Bytes(nonce), key.bytes.data());
  sodium_memzero(clear.data(), clear.size());
  // Comes last, so that the sum covers the contents' tag as well.
  std::array<unsigned char, kSumBytes> sum{};
  crypto_generichash(sum.data(), sum.size(), Bytes(file), file.size(), nullptr, 0);
  file.append(reinterpret_cast<const char*>(sum.data()), sum.size());
  return file;
}

// A view shorter than the magic just compares unequal.
bool LooksSealed(std::string_view file) { return file.substr(0, kMagic.size()) == kMagic; }

// Checks the length and checksum too, so it needs the whole file, not just its start.
SealedSummary ReadSealedSummary(std::string_view file) {
  Initialise();
  return ReadHeader(file).summary;
}

SealedContents OpenSealedTest(std::string_view file, std::string_view password) {
  Initialise();
  const Header header = ReadHeader(file);
  const SealedSummary& s = header.summary;
  SecretKey wrapping;
  DeriveKey(wrapping.bytes, password, Bytes(file) + kSaltAt, s.opsLimit, s.memLimit);
  SecretKey key;
  bool opened = false;
  for (int slot = 0; slot < s.slotCount && !opened; ++slot) {
    const std::size_t at = kFixedBytes + kSlotBytes * static_cast<std::size_t>(slot);
    const std::string data = SlotData(file, slot);
    // Gives 0 only when the tag matches, so a slot of another password simply fails and the next
    // is tried. Slot 1 starts at 68 + 72 = 140, its nonce first and the wrapped key 24 bytes on.
    opened = crypto_aead_xchacha20poly1305_ietf_decrypt(key.bytes.data(), nullptr, nullptr,
                                                        Bytes(file) + at + kNonceBytes, kKeyBytes + kTagBytes,
                                                        Bytes(data), data.size(), Bytes(file) + at,
                                                        wrapping.bytes.data()) == 0;
  }
  if (!opened) throw ESealedTestLocked("Пароль не открывает запечатанный тест");

  // ReadHeader has matched this size to the file's real length, so the header alone cannot ask for
  // a large allocation.
  std::string clear(s.contentsBytes, '\0');
  const unsigned char* sealed = Bytes(file) + header.headerBytes;
  // The additional data takes in the slots and their count, so a removed slot is noticed here even
  // if the sum was made anew.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(Bytes(clear), nullptr, nullptr, sealed, s.contentsBytes + kTagBytes,
                                                 Bytes(file), header.headerBytes, Bytes(file) + kNonceAt,
                                                 key.bytes.data()) != 0)
    Damaged("содержимое не сходится с заголовком, файл изменён");
  SealedContents contents;
  try {
    // The contents are copies, so clear can be wiped on both ways out.
    contents = ReadSealedContents(clear);
  } catch (...) {
    sodium_memzero(clear.data(), clear.size());
    throw;
  }
  sodium_memzero(clear.data(), clear.size());
  return contents;
}

}  // namespace test_
