/*
 * Seals a small sample test under two passwords, opens it again, and checks that a changed file or
 * a wrong password is refused with the right kind of error. The changes are made at fixed places:
 * 68 bytes of header, 72 bytes for each password's slot, then the contents, and a checksum at the
 * very end. Many of them put the checksum right afterwards, so that the checks behind it are
 * reached. A change of the layout means changing these numbers as well.
 */
#include "testdata/sealed.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <functional>
#include <optional>

namespace {

using namespace test_;

// The cheapest costs libsodium takes: the format is the same at any cost.
constexpr unsigned long long kOps = crypto_pwhash_OPSLIMIT_MIN;
constexpr std::size_t kMem = crypto_pwhash_MEMLIMIT_MIN;

// The search for clear text below looks for phrases of this sample. If they change here and not
// there, that test passes without checking anything.
SealedContents Sample() {
  SealedContents c;
  c.test = "Введение\r\n.\r\n.\r\n.\r\n5\r\n.\r\n1\r\n.\r\nВопрос\r\n\\q.jpg\r\nверный\r\n,1\r\nневерный\r\n.0\r\n";
  // The length 15 is four leading bytes and the eleven characters after them.
  c.pictures = {{"image\\q.jpg", std::string("\xff\xd8\xff\xe0 jpeg bytes", 15)},
                {"image\\dog5.bmp", "BM bitmap"},
                {"image\\empty.ico", ""}};
  return c;
}

// The first password gets slot 0 and the second slot 1. The tests that reckon with 2 * 72 bytes of
// slots depend on there being two by default.
std::string Seal(const SealedContents& c, std::vector<std::string> passwords = {"jw", "оц"}) {
  return SealTest(c, passwords, kOps, kMem);
}

// Puts the checksum right again after a change, as someone who alters the
// file on purpose would.
void Resum(std::string& file) {
  // The last n bytes are the checksum of everything before them. No key goes into it, so anyone
  // can make it anew; it shows accidents, not intent.
  constexpr std::size_t n = crypto_generichash_BYTES;
  crypto_generichash(reinterpret_cast<unsigned char*>(file.data()) + file.size() - n, n,
                     reinterpret_cast<const unsigned char*>(file.data()), file.size() - n, nullptr, 0);
}

enum class Outcome { Opened, Damaged, Locked };

// Any other exception passes through and fails the test. The reason is written only on a refusal,
// so after Opened it still holds what it held before.
Outcome TryOpen(const std::string& file, const std::string& password, std::string* reason = nullptr) {
  try {
    OpenSealedTest(file, password);
    return Outcome::Opened;
  } catch (const ESealedTestDamaged& e) {
    if (reason) *reason = e.what();
    return Outcome::Damaged;
  } catch (const ESealedTestLocked& e) {
    if (reason) *reason = e.what();
    return Outcome::Locked;
  }
}

// Both passwords must give the same contents, byte for byte. Pictures are looked up by exact name:
// another case finds nothing and gives a null pointer.
TEST(SealedTest, EachPasswordOpensTheTestAndItsPicturesInOrder) {
  const SealedContents c = Sample();
  const std::string file = Seal(c);
  for (const char* password : {"jw", "оц"}) {
    const SealedContents opened = OpenSealedTest(file, password);
    EXPECT_EQ(opened.test, c.test);
    ASSERT_EQ(opened.pictures.size(), c.pictures.size());
    for (std::size_t i = 0; i < c.pictures.size(); ++i) {
      EXPECT_EQ(opened.pictures[i].name, c.pictures[i].name);
      EXPECT_EQ(opened.pictures[i].bytes, c.pictures[i].bytes);
    }
    ASSERT_NE(opened.Picture("image\\dog5.bmp"), nullptr);
    EXPECT_EQ(*opened.Picture("image\\dog5.bmp"), "BM bitmap");
    EXPECT_EQ(opened.Picture("image\\DOG5.BMP"), nullptr);
  }
}

TEST(SealedTest, NothingOfTheTestStandsInTheFile) {
  const std::string file = Seal(Sample());
  for (const char* clear : {"Вопрос", "верный", "jpeg bytes", "image\\q.jpg", "BM bitmap"})
    EXPECT_EQ(file.find(clear), std::string::npos) << clear;
}

// The table of damaged files relies on this too: were two seals equal, putting the contents of one
// behind the header of the other would change nothing.
TEST(SealedTest, TwoSealsOfOneTestDiffer) {
  EXPECT_NE(Seal(Sample()), Seal(Sample()));
}

TEST(SealedTest, TheSummaryNeedsNoPassword) {
  const SealedContents c = Sample();
  const SealedSummary s = ReadSealedSummary(Seal(c, {"a", "b", "c"}));
  EXPECT_EQ(s.version, 1);
  EXPECT_EQ(s.slotCount, 3);
  EXPECT_EQ(s.opsLimit, kOps);
  EXPECT_EQ(s.memLimit, kMem);
  // The pictures are counted in the contents, so the size exceeds that of the test's text alone.
  EXPECT_GT(s.contentsBytes, c.test.size());
}

// Here SealTest picks the costs itself, which makes this slower than the tests that go through
// Seal. OpenSealedTest is given no costs in either case, so it has to take them from the file.
TEST(SealedTest, TheProgramsOwnCostsRoundTrip) {
  const std::string file = SealTest(Sample(), {"jw"});
  EXPECT_EQ(ReadSealedSummary(file).memLimit, kSealMemLimit);
  EXPECT_EQ(OpenSealedTest(file, "jw").test, Sample().test);
}

TEST(SealedTest, ContentsOverTheLimitsAreNotSealed) {
  SealedContents many = Sample();
  many.pictures.resize(kMaxSealedPictures + 1, {"image\\x.bmp", "x"});
  SealedContents longName = Sample();
  longName.pictures[0].name.assign(kMaxSealedPictureName + 1, 'a');
  SealedContents noName = Sample();
  noName.pictures[0].name.clear();
  SealedContents tooLarge = Sample();
  // Each picture is exactly as large as one may be, and there are as many as the file limit
  // divides into, so it is their sum that is tried.
  tooLarge.pictures.insert(tooLarge.pictures.end(), kMaxSealedFileBytes / kMaxSealedPictureBytes,
                           SealedPicture{"image\\x.bmp", std::string(kMaxSealedPictureBytes, 'x')});
  // Pointers, because a list of the contents themselves would copy them all, the large one
  // included.
  for (const SealedContents* c : {&many, &longName, &noName, &tooLarge})
    EXPECT_THROW(Seal(*c), ESealedTestDamaged);
  EXPECT_THROW(Seal(Sample(), {}), platform::Exception);
  EXPECT_THROW(Seal(Sample(), {"jw", ""}), platform::Exception);
  EXPECT_THROW(Seal(Sample(), std::vector<std::string>(kMaxSealSlots + 1, "jw")), platform::Exception);
}

// Passwords count to the letter: another case, a blank at the end or a missing letter fails, and
// the reason is the same for each.
TEST(SealedTest, AWrongPasswordIsToldApartFromDamage) {
  const std::string file = Seal(Sample());
  std::string reason;
  for (const char* wrong : {"", "JW", "jw ", "ОЦ", "j"}) {
    EXPECT_EQ(TryOpen(file, wrong, &reason), Outcome::Locked) << wrong;
    EXPECT_EQ(reason, "Пароль не открывает запечатанный тест");
  }
}

// Every byte of the header and of the slots, and a sample of the contents and
// the checksum: flipped as damage in transit flips it, and again with the
// checksum made right, as a forger would.
TEST(SealedTest, AFlippedByteAnywhereIsRefused) {
  const std::string file = Seal(Sample());
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < 68 + 2 * 72; ++i) positions.push_back(i);
  for (std::size_t i = 68 + 2 * 72; i < file.size(); i += 7) positions.push_back(i);
  // Steps of seven may pass over the last byte, so it is added by hand; trying it twice does no
  // harm.
  positions.push_back(file.size() - 1);
  for (std::size_t at : positions) {
    for (bool forged : {false, true}) {
      std::string changed = file;
      // Flips one bit, so the byte differs whatever it was.
      changed[at] = static_cast<char>(changed[at] ^ 0x20);
      if (forged) Resum(changed);
      // Resum has just undone a change made inside the checksum, and the file is whole again and
      // would open.
      if (forged && at >= file.size() - crypto_generichash_BYTES) continue;  // the checksum itself
      std::string reason;
      const Outcome outcome = TryOpen(changed, "jw", &reason);
      EXPECT_NE(outcome, Outcome::Opened) << "byte " << at << (forged ? " forged" : "");
      EXPECT_FALSE(reason.empty());
      // With the old checksum left in place the answer must be damage, even for a byte in a slot.
      // With a new one either refusal will do.
      if (!forged) {
        EXPECT_EQ(outcome, Outcome::Damaged) << at;
      }
    }
  }
}

struct Damage {
  const char* name;
  std::function<std::string(const std::string& file)> make;
  const char* reason;  // a part of the reason given
};

std::string Cut(const std::string& file, std::size_t size) { return file.substr(0, size); }

// Takes out one slot, counted from 0, and lowers the count in byte 10, so that count, length and
// checksum agree again. Slot 1, for example, is bytes 140 to 211.
std::string WithoutSlot(const std::string& file, int slot) {
  std::string changed = file;
  changed.erase(68 + 72 * static_cast<std::size_t>(slot), 72);
  changed[10] = static_cast<char>(changed[10] - 1);
  Resum(changed);
  return changed;
}

TEST(SealedTest, DamagedFilesAreRefusedWithTheReason) {
  const std::string file = Seal(Sample());
  const std::string other = Seal(Sample());
  // Where two slots go, the higher goes first, since removing slot 0 moves the other into its
  // place. In the last row the slot for "jw" is untouched and still the file is refused: the
  // contents are bound to the slots as they were when sealed.
  const std::vector<Damage> table = {
      {"empty", [](const std::string&) { return std::string(); }, "не запечатанный тест"},
      {"a plain test", [](const std::string&) { return Sample().test; }, "не запечатанный тест"},
      {"magic only", [](const std::string& f) { return Cut(f, 8); }, "обрезан"},
      {"header cut", [](const std::string& f) { return Cut(f, 100); }, "обрезан"},
      {"last byte cut", [](const std::string& f) { return Cut(f, f.size() - 1); }, "обрезан"},
      {"half cut", [](const std::string& f) { return Cut(f, f.size() / 2); }, "обрезан"},
      {"a byte added", [](const std::string& f) { return f + "x"; }, "длина"},
      {"another version", [](const std::string& f) { std::string c = f; c[8] = 2; Resum(c); return c; },
       "версии 2"},
      {"no slot", [](const std::string& f) { return WithoutSlot(WithoutSlot(f, 1), 0); }, "число паролей"},
      {"memory asked beyond the limit",
       [](const std::string& f) { std::string c = f; c[19] = 0x7f; Resum(c); return c; }, "вычислений"},
      {"contents of another seal after this header",
       [&other](const std::string& f) {
         // Both seals hold the same sample, so the lengths still fit, and with the checksum made
         // anew only the contents can give the exchange away.
         std::string c = f.substr(0, 68 + 2 * 72) + other.substr(68 + 2 * 72);
         Resum(c);
         return c;
       },
       "содержимое не сходится"},
      {"last slot removed", [](const std::string& f) { return WithoutSlot(f, 1); }, "содержимое не сходится"},
  };
  for (const Damage& d : table) {
    std::string reason;
    EXPECT_EQ(TryOpen(d.make(file), "jw", &reason), Outcome::Damaged) << d.name;
    EXPECT_NE(reason.find(d.reason), std::string::npos) << d.name << ": " << reason;
  }
}

// Locked and not Damaged, because WithoutSlot leaves a file whose count and checksum are right.
TEST(SealedTest, ASlotMovedOpensNothing) {
  // With its first slot removed, the second password's slot stands first:
  // bound to its place, it no longer opens.
  EXPECT_EQ(TryOpen(WithoutSlot(Seal(Sample()), 0), "оц"), Outcome::Locked);
}

}  // namespace
