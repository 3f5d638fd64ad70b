/*
 * Pins down, with fixed strings and no shared state, how text passes between Windows-1251 and
 * UTF-8, how its encoding is told, how letter case is folded and when an error text gets a full
 * stop.
 */
#include "platform/runtime/codepage.h"

#include <gtest/gtest.h>

#include "platform/runtime/errors.h"

namespace {

TEST(Codepage, Windows1251RoundTrip) {
  const std::string ansi = "\xc2\xee\xef\xf0\xee\xf1 \xb8\xa8 \xb9 \x96";  // "Вопрос ёЁ № –"
  const std::string utf8 = platform::AnsiToUtf8(ansi);
  EXPECT_EQ(utf8, "Вопрос ёЁ № –");
  EXPECT_EQ(platform::Utf8ToAnsi(utf8), ansi);
  EXPECT_EQ(platform::AnsiToUtf8("plain\r"), "plain\r");
}

TEST(Codepage, UndefinedByteAndForeignCharacters) {
  // Byte 0x98 has no character in Windows-1251 and becomes U+FFFD. The other way, a whole foreign
  // character becomes one "?", not one for each of its bytes.
  EXPECT_EQ(platform::AnsiToUtf8("\x98"), "\xEF\xBF\xBD");
  EXPECT_EQ(platform::Utf8ToAnsi("日"), "?");
}

TEST(Codepage, TellsUtf8FromWindows1251) {
  EXPECT_TRUE(platform::LooksLikeUtf8("Тест"));
  EXPECT_FALSE(platform::LooksLikeUtf8(platform::Utf8ToAnsi("Тест")));
  // Plain ASCII reads the same in both encodings, so it is no evidence of UTF-8.
  EXPECT_FALSE(platform::LooksLikeUtf8("ascii only"));
}

TEST(Codepage, FoldsLetterCaseOfEveryLetterANameCanHold) {
  EXPECT_EQ(platform::FoldCase("IMAGE\\Fig1.BMP"), "image\\fig1.bmp");
  EXPECT_EQ(platform::FoldCase("РИСУНОК Ёж ЇЄІЎҐ"), "рисунок ёж їєіўґ");
  EXPECT_EQ(platform::FoldCase("ÀÉ×"), "àé×");
  EXPECT_EQ(platform::FoldCase("日本 \xff"), "日本 \xff");  // other characters and stray bytes stay
}

// The last byte decides. "л" ends in 0xBB, which must count as above "."; compared as a signed
// char it would be negative and "Файл" would get no stop.
TEST(ErrorBoxText, AddsAFullStopUnlessTheTextEndsInOneOrBelow) {
  const std::pair<const char*, const char*> cases[] = {
      {"Invalid numeric input", "Invalid numeric input."},
      {"Done.", "Done."},
      {"Really!", "Really!"},   // "!" sorts before "."
      {"Range 1-2", "Range 1-2."},
      {"", ""},
      {"Файл", "Файл."},
  };
  for (auto [in, out] : cases) EXPECT_EQ(platform::ErrorBoxText(in), out) << in;
}

}  // namespace
