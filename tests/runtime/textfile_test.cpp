/*
 * Checks how bytes in memory are split into lines and numbers by one reading position that
 * ReadLine and ReadNumber share. ReadNumber also uses up the rest of its line, so the next
 * ReadLine starts on the following one. CR ends a line, with one LF after it swallowed, and Ctrl-Z
 * ends the text wherever it stands. Most rules are tables of cases run through parameterised
 * tests; errors, position and opening by name have tests of their own.
 */
#include "platform/runtime/textfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/errors.h"

namespace {

using platform::TextFile;

// Reads a fixed number of lines and does not ask AtEnd, so reads past the end are tested too.
std::vector<std::string> AllLines(std::string bytes, int count) {
  TextFile f(std::move(bytes));
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(f.ReadLine());
  return lines;
}

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;  // read one more than there are: the end gives ""
};

class ReadLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(ReadLineTest, SplitsAsTheFormatSays) {
  const LineCase& c = GetParam();
  // The length of the expected list decides how many lines are read; anything after them is not
  // looked at.
  EXPECT_EQ(AllLines(c.bytes, static_cast<int>(c.lines.size())), c.lines);
}

// LF alone is an ordinary character: "a\r\n\nb" gives "a" and then "\nb", as only the first LF
// belongs to the CR. The literal "\x1a" "abc" is in two parts because a hex escape takes in all
// hex digits that follow it.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadLineTest,
    testing::Values(
        LineCase{"crlf_ends_lines", "a\r\nb\r\n", {"a", "b", "", ""}},
        LineCase{"cr_alone_ends_lines", "a\rb\r", {"a", "b", ""}},
        LineCase{"last_line_needs_no_break", "a\r\nb", {"a", "b", ""}},
        LineCase{"lone_lf_is_a_character", "a\nb\r\nc", {"a\nb", "c"}},
        LineCase{"only_one_lf_is_swallowed", "a\r\n\nb", {"a", "\nb"}},
        LineCase{"lf_before_cr_stays", "a\n\r\nb", {"a\n", "b"}},
        LineCase{"ctrl_z_ends_the_file", std::string("a\r\nb\x1a\r\nc"), {"a", "b", "", ""}},
        LineCase{"ctrl_z_at_start_gives_nothing", std::string("\x1a" "abc"), {"", ""}},
        LineCase{"empty_lines_are_kept", "\r\n\r\nx", {"", "", "x"}},
        LineCase{"bytes_kept_unchanged", "\xcf\xf0\xe8\xe2\xe5\xf2 \t", {"\xcf\xf0\xe8\xe2\xe5\xf2 \t"}}),
    [](const auto& info) { return info.param.name; });

struct NumberCase {
  const char* name;
  std::string bytes;
  std::int32_t value;
  std::string nextLine;  // what the line after the number reads
};

class ReadNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(ReadNumberTest, ReadsTheTokenAndSkipsItsLine) {
  const NumberCase& c = GetParam();
  TextFile f(c.bytes);
  EXPECT_EQ(f.ReadNumber(), c.value);
  // Shows where ReadNumber stopped: for "15 minutes\r\nnext" the word minutes is gone and "next"
  // comes back.
  EXPECT_EQ(f.ReadLine(), c.nextLine);
}

// Blanks and whole empty lines before the token are skipped. Hex digits fill the 32 bits as they
// are: $1F is 16 + 15 = 31, and $FFFFFFFF has all bits set, which is -1. With no token before the
// end, or before Ctrl-Z, the number is 0 and no error.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ReadNumberTest,
    testing::Values(
        NumberCase{"plain", "15\r\nnext", 15, "next"},
        NumberCase{"after_two_empty_lines", "\r\n\r\n  42\r\nnext", 42, "next"},
        NumberCase{"rest_of_line_ignored", "15 minutes\r\nnext", 15, "next"},
        NumberCase{"tab_ends_token", "7\tx\r\nnext", 7, "next"},
        NumberCase{"negative", "-20\r\nnext", -20, "next"},
        NumberCase{"plus_sign", "+3\rnext", 3, "next"},
        NumberCase{"int32_min", "-2147483648\r\nn", INT32_MIN, "n"},
        NumberCase{"int32_max", "2147483647\r\nn", INT32_MAX, "n"},
        NumberCase{"hex", "$1F\r\nn", 31, "n"},
        NumberCase{"hex_gives_32_bits", "$FFFFFFFF\r\nn", -1, "n"},
        NumberCase{"hex_lower_case", "$ff\r\nn", 255, "n"},
        NumberCase{"end_of_file_gives_zero", "  \r\n ", 0, ""},
        NumberCase{"ctrl_z_before_token_gives_zero", std::string("\r\n\x1a" "5"), 0, ""},
        NumberCase{"last_line_without_break", "9", 9, ""}),
    [](const auto& info) { return info.param.name; });

TEST(ReadNumber, RejectsTokensThatAreNoInteger) {
  // 2147483648 and -2147483649 are one past either end of the range, and $123456789 has nine hex
  // digits where 32 bits hold eight. A sign or $ without digits is no number either.
  for (const char* bad : {"15abc", "abc", "-", "+", "$", "$123456789", "$G", "2147483648",
                          "-2147483649", "1.5", "--1", "0x10", "1,0"}) {
    TextFile f(std::string(bad) + "\r\n");
    try {
      f.ReadNumber();
      // Without this a token that is wrongly accepted would go unnoticed, since no exception means
      // no check.
      ADD_FAILURE() << bad << " was accepted";
    } catch (const platform::EInOutError& e) {
      EXPECT_STREQ(e.what(), "Invalid numeric input") << bad;
    }
  }
}

TEST(ReadNumber, TakesAtMost32CharactersOfAToken) {
  // 40 zeros then 5: only the first 32 characters are the token.
  TextFile f(std::string(40, '0') + "5\r\nnext");
  // All 41 characters together would give 5. The part cut off is not left for the next read but
  // skipped with the line.
  EXPECT_EQ(f.ReadNumber(), 0);
  EXPECT_EQ(f.ReadLine(), "next");
}

TEST(TextFile, AtEndBeforeCtrlZAndAfterLastCharacter) {
  // After "a" the position stands at Ctrl-Z, which already counts as the end; the b behind it is
  // not reached.
  TextFile f(std::string("a\x1a" "b"));
  EXPECT_FALSE(f.AtEnd());
  f.ReadLine();
  EXPECT_TRUE(f.AtEnd());
  EXPECT_TRUE(TextFile("").AtEnd());
}

TEST(TextFile, CountsLinesAndTellsLfOnlyFiles) {
  TextFile f("a\r\nb\rc");
  EXPECT_EQ(f.LineNumber(), 1);
  f.ReadLine();
  f.ReadLine();
  // Counting starts at 1 and goes up by one for each break: CR LF is a single break, the lone CR
  // is another, so two reads lead to 3.
  EXPECT_EQ(f.LineNumber(), 3);
  EXPECT_FALSE(f.LfOnly());
  EXPECT_TRUE(TextFile("a\nb\n").LfOnly());
  // No LF at all is not LfOnly: it takes an LF, and no CR as in the first text.
  EXPECT_FALSE(TextFile("ab").LfOnly());
}

TEST(TextFile, MissingFileCannotBeOpened) {
  // A missing file gives an empty optional and no exception.
  EXPECT_FALSE(TextFile::TryOpen("/nonexistent/Test.tst").has_value());
}

}  // namespace
