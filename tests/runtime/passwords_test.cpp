/*
 * Checks how a typed password is matched against a list of hashes, and how that list travels to
 * and from the text of a settings file. The hashing tests feed the output of HashPassword, or the
 * built-in defaults, to PasswordAccepted. The settings tests take two default hashes as sample
 * values, because a hash has commas inside it and so strains a comma-separated list.
 * WithListSetting is checked both by its exact text and by reading that text back with
 * ParseListSetting.
 */
#include "platform/runtime/operator_passwords.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <optional>
#include <set>

#include "platform/runtime/settings.h"

namespace {

using namespace platform;

TEST(OperatorPasswords, EachDefaultIsAccepted) {
  // The keys j and w give о and ц in the usual Russian layout, so the same two keystrokes match in
  // either layout, with or without Caps Lock.
  for (const char* password : {"jw", "JW", "оц", "ОЦ"}) EXPECT_TRUE(PasswordAccepted(password, DefaultOperatorPasswords())) << password;
}

TEST(OperatorPasswords, NearMissesAreRefused) {
  // The match is exact to the byte: no trimming and no case folding. In the last case the first
  // letter is a Latin o, one byte in UTF-8, where the accepted word has the two-byte Cyrillic о.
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
  // A set drops duplicates, so four left of four means that no two defaults share a hash.
  EXPECT_EQ(std::set<std::string>(hashes.begin(), hashes.end()).size(), 4u);
  for (const auto& hash : hashes) {
    // rfind with position 0 can match only at the start, so this is a prefix test. The m value
    // counts KiB: 8192 is 8 MiB.
    EXPECT_EQ(hash.rfind("$argon2id$v=19$m=8192,t=2,p=1$", 0), 0u) << hash;
    // The result is 0 only if the string parses and its costs equal both limits. It is 1 for other
    // costs and -1 for a malformed string.
    EXPECT_EQ(crypto_pwhash_str_needs_rehash(hash.c_str(), kPasswordOpsLimit, kPasswordMemLimit), 0) << hash;
  }
}

TEST(HashPassword, SameTextTwiceGivesTwoHashesThatBothVerify) {
  const std::string a = HashPassword("секрет 1");
  const std::string b = HashPassword("секрет 1");
  // Each call draws a new random salt, which is stored in the hash, so the texts differ and yet
  // each can be verified alone.
  EXPECT_NE(a, b);
  EXPECT_EQ(a.find("секрет"), std::string::npos);
  EXPECT_TRUE(PasswordAccepted("секрет 1", {a}));
  EXPECT_TRUE(PasswordAccepted("секрет 1", {b}));
  EXPECT_FALSE(PasswordAccepted("секрет 2", {a, b}));
}

TEST(PasswordAccepted, ListsFromTheSetting) {
  const std::string x = HashPassword("x");
  char otherCost[crypto_pwhash_STRBYTES];
  // Hashes the right password with one pass more than ours, so the refusal below can come from the
  // parameters alone and not from the text.
  ASSERT_EQ(crypto_pwhash_str_alg(otherCost, "x", 1, kPasswordOpsLimit + 1, kPasswordMemLimit,
                                  crypto_pwhash_ALG_ARGON2ID13),
            0);
  // Malformed entries take up places too: after "a" to "g" the good hash is eighth and is tried,
  // and with "h" added it is ninth and is not.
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
  for (const auto& c : cases) EXPECT_EQ(PasswordAccepted("x", c.hashes), c.accepted) << c.name;
}

}  // namespace

namespace {

using namespace platform;

TEST(ParseOperatorPasswords, ReadsTheListAsTheToolWritesItOrAsWrittenByHand) {
  const std::string h1 = DefaultOperatorPasswords()[0];
  const std::string h2 = DefaultOperatorPasswords()[1];
  // Turns "m=8192,t=2,p=1" into "m=8192, t=2, p=1". The search goes on at + 3, past the comma, the
  // new blank and one more character; starting again at the same comma would never end.
  const std::string h1Spaced = [&] {
    std::string text = h1;
    for (std::size_t at = text.find(','); at != std::string::npos; at = text.find(',', at + 3)) text.replace(at, 1, ", ");
    return text;
  }();
  using List = std::vector<std::string>;
  // An absent key gives nullopt, while a key with an empty value gives an empty list, and callers
  // can tell them apart. Lines before any section header count as [General]. The parser must put
  // an unquoted hash together again, since its own commas look like separators.
  struct Case {
    const char* name;
    std::string ini;
    std::optional<List> list;
  } cases[] = {
      {"quoted, as the tool writes", "[General]\nOperatorPasswords=\"" + h1 + "\", \"" + h2 + "\"\n", List{h1, h2}},
      {"one hash without quotes", "[General]\nOperatorPasswords=" + h1 + "\n", List{h1}},
      {"two hashes without quotes", "OperatorPasswords=" + h1 + "," + h2 + "\n", List{h1, h2}},
      {"blanks after its commas", "OperatorPasswords = " + h1Spaced + "\n", List{h1}},
      {"CR LF line ends", "[General]\r\nOperatorPasswords=" + h1 + "\r\n", List{h1}},
      {"[General] after another section", "[Other]\nx=1\n[general]\nOperatorPasswords=" + h1, List{h1}},
      {"the last line counts", "OperatorPasswords=\"x\"\nOperatorPasswords=\"" + h2 + "\"\n", List{h2}},
      {"empty entries are left out", "OperatorPasswords=, \"" + h1 + "\",\n", List{h1}},
      {"empty value", "OperatorPasswords=\n", List{}},
      {"the key in another section", "[Other]\nOperatorPasswords=" + h1 + "\n", std::nullopt},
      {"a commented-out key", "[General]\n;OperatorPasswords=" + h1 + "\n# OperatorPasswords=x\n", std::nullopt},
      {"another key only", "[General]\nOther=" + h1 + "\n", std::nullopt},
      {"empty file", "", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseOperatorPasswords(c.ini), c.list) << c.name;
}

TEST(ParseListSetting, QuotesKeepCommasAndBlanks) {
  // Blanks around a bare entry are dropped, those inside quotes stay, and a backslash before a
  // quote gives the quote itself even outside quotes.
  EXPECT_EQ(ParseListSetting("K= a , \" b, c \" ,d\\\"e\n", "K"), (std::vector<std::string>{"a", " b, c ", "d\"e"}));
}

TEST(WithListSetting, ReplacesTheKeyAndKeepsEverythingElse) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  } cases[] = {
      {"empty file", "", "[General]\nK=\"a,b\", \"c\\\\\"\n"},
      {"key in place", "; note\n[General]\nX=1\nK=old\nY=2\n[Other]\nK=kept\n",
       "; note\n[General]\nX=1\nK=\"a,b\", \"c\\\\\"\nY=2\n[Other]\nK=kept\n"},
      {"key twice", "K=1\nK=2\n", "K=\"a,b\", \"c\\\\\"\n"},
      {"no key", "[Other]\nK=kept", "K=\"a,b\", \"c\\\\\"\n[Other]\nK=kept\n"},
  };
  for (const auto& c : cases) {
    const std::string after = WithListSetting(c.before, "K", {"a,b", "c\\"});
    EXPECT_EQ(after, c.after) << c.name;
    EXPECT_EQ(ParseListSetting(after, "K"), (std::vector<std::string>{"a,b", "c\\"})) << c.name;
  }
}

}  // namespace
