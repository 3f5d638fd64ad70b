/*
 * Checks the hashing and acceptance of passwords directly, without a settings file in between. The
 * built-in list is tried with its own passwords and with near misses, and its strings are compared
 * with the cost parameters in force. Freshly made hashes and hand-made lists then show how
 * salting, foreign entries and the limit on the list's length affect acceptance.
 */
#include "platform/runtime/operator_passwords.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <set>

namespace {

using namespace platform;

TEST(OperatorPasswords, EachDefaultIsAccepted) {
  for (const char* password : {"jw", "JW", "оц", "ОЦ"}) EXPECT_TRUE(PasswordAccepted(password, DefaultOperatorPasswords())) << password;
}

TEST(OperatorPasswords, NearMissesAreRefused) {
  struct Case {
    const char* name;
    const char* entry;
  } cases[] = {
      {"empty field", ""},
      {"mixed case Latin", "jW"},
      {"mixed case Latin, other way", "Jw"},
      {"mixed case Cyrillic", "оЦ"},
      {"mixed case Cyrillic, other way", "Оц"},
      {"blank before", " jw"},
      {"blank after", "ОЦ "},
      {"one letter short", "j"},
      {"one letter more", "jwj"},
      {"Latin letters that look Cyrillic", "oц"},
  };
  for (const auto& c : cases) EXPECT_FALSE(PasswordAccepted(c.entry, DefaultOperatorPasswords())) << c.name;
}

TEST(OperatorPasswords, DefaultsAreDistinctSaltedHashesWithOurParameters) {
  const auto& hashes = DefaultOperatorPasswords();
  ASSERT_EQ(hashes.size(), 4u);
  EXPECT_EQ(std::set<std::string>(hashes.begin(), hashes.end()).size(), 4u);
  for (const auto& hash : hashes) {
    // The m in the text counts KiB, so 8192 means 8 MiB. The library call below returns 0 when the
    // hash matches the limits in use, which ties the stored strings to the constants.
    EXPECT_EQ(hash.rfind("$argon2id$v=19$m=8192,t=2,p=1$", 0), 0u) << hash;
    EXPECT_EQ(crypto_pwhash_str_needs_rehash(hash.c_str(), PasswordOpsLimit, PasswordMemLimit), 0) << hash;
  }
}

TEST(HashPassword, SameTextTwiceGivesTwoHashesThatBothVerify) {
  // A random salt makes the two strings differ, so a password can be checked only by verifying it,
  // never by comparing hashes.
  const std::string a = HashPassword("секрет 1");
  const std::string b = HashPassword("секрет 1");
  EXPECT_NE(a, b);
  EXPECT_EQ(a.find("секрет"), std::string::npos);
  EXPECT_TRUE(PasswordAccepted("секрет 1", {a}));
  EXPECT_TRUE(PasswordAccepted("секрет 1", {b}));
  EXPECT_FALSE(PasswordAccepted("секрет 2", {a, b}));
}

TEST(PasswordAccepted, ListsFromTheSetting) {
  const std::string x = HashPassword("x");
  char otherCost[crypto_pwhash_STRBYTES];
  // A correct hash of the right password with one pass too many, so a refusal can come only from
  // its cost.
  ASSERT_EQ(crypto_pwhash_str_alg(otherCost, "x", 1, PasswordOpsLimit + 1, PasswordMemLimit,
                                  crypto_pwhash_ALG_ARGON2ID13),
            0);
  struct Case {
    const char* name;
    std::vector<std::string> hashes;
    bool accepted;
  } cases[] = {
      {"empty list accepts nothing", {}, false},
      {"malformed entry is skipped", {"not a hash", "", x}, true},
      {"clear text in the list is no password", {"x"}, false},
      {"entry made with other parameters is never accepted", {otherCost}, false},
      {"eighth entry is checked", {"a", "b", "c", "d", "e", "f", "g", x}, true},
      {"entries after the eighth are not checked", {"a", "b", "c", "d", "e", "f", "g", "h", x}, false},
  };
  // Malformed entries use up places as well: after seven of them x is the eighth and counts, after
  // eight it is the ninth and does not.
  for (const auto& c : cases) EXPECT_EQ(PasswordAccepted("x", c.hashes), c.accepted) << c.name;
}

}  // namespace
