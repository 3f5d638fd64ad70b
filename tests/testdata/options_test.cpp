/*
 * Feeds option texts to ReadTestOptions and checks what comes back: the sections, the shuffle
 * flag, the pinned answers and the mistakes found. Tables of good and bad texts drive most of it,
 * and each row becomes a test named after its first field. Mistakes are compared as the text
 * OptionsMistakeText makes of them, so a change of wording or of line counting shows up here. The
 * last table takes options that read without mistakes on to BankMistakes, QuestionsInNoSection and
 * SectionsAskCount, which set them against the number of questions a test really holds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/codepage.h"
#include "testdata/options.h"
#include "testdata/sections.h"

namespace {

using namespace test_;

// A file as the teacher writes it: lines ended by CR LF.
std::string File(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  // The end goes after the last line as well, so a row that needs a file without a final line end
  // has to spell out its bytes itself.
  std::string bytes;
  for (const std::string& line : lines) bytes += line + end;
  return bytes;
}

// Three columns of equal length: index i in each belongs to the same section. Kept apart so that a
// failure shows which column differs.
struct Sections {
  std::vector<std::string> titles;
  std::vector<std::vector<int>> questions;
  std::vector<int> asks;
};

// Copies the sections into plain vectors that gtest can compare and print. The order of the
// sections, and of the questions inside each, is kept, so the tests check order too.
Sections SectionsOf(const TestOptions& options) {
  Sections s;
  for (const Section& section : options.sections) {
    s.titles.push_back(section.title);
    s.questions.push_back(section.Questions());
    s.asks.push_back(section.ask);
  }
  return s;
}

// One text that must be read without a mistake, and what it must give. The name becomes part of
// the test's name, so it has to be unique in the table and hold only letters, digits and
// underscores.
struct GoodCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> titles;
  std::vector<std::vector<int>> questions;
  std::vector<int> asks;
  bool shuffle;
};

class OptionsRead : public testing::TestWithParam<GoodCase> {};

// Each unexpected mistake is reported as a failure with its own text, and the test goes on, so a
// broken row tells which line was refused and also what was read in spite of it.
TEST_P(OptionsRead, GivesSectionsAndShuffle) {
  const GoodCase& c = GetParam();
  const OptionsReading r = ReadTestOptions(c.bytes);
  for (const OptionsMistake& m : r.mistakes) ADD_FAILURE() << OptionsMistakeText(m);
  const Sections s = SectionsOf(r.options);
  EXPECT_EQ(s.titles, c.titles);
  EXPECT_EQ(s.questions, c.questions);
  EXPECT_EQ(s.asks, c.asks);
  EXPECT_EQ(r.options.shuffleAnswers, c.shuffle);
}

// Used by three rows in different encodings, which must all give the same result. The second range
// is written with an en dash and the first with a hyphen, so both dashes have to be understood in
// UTF-8 and in Windows-1251 alike.
const std::string kTwoSections = File({"# Контрольная", "раздел: Простые", "вопросы: 1-3, 5", "задать: 2", "",
                                       "раздел: Сложные", "вопросы: 4, 6–8", "задать: 1", "ответы: перемешать"});

// Questions keep the order they are written in and are never sorted: "9,  2 4-5" followed by a
// second line "7" gives 9, 2, 4, 5, 7, so a repeated questions line adds to the first. Asking 0 is
// allowed, and so is asking 50 of a section that holds one question, because the number asked is
// only cut down later, when the sections are counted. What follows the Ctrl-Z byte must not be
// read at all, or the stray word there would be an unknown keyword.
INSTANTIATE_TEST_SUITE_P(
    Rows, OptionsRead,
    testing::Values(
        GoodCase{"empty_file_changes_nothing", "", {}, {}, {}, false},
        GoodCase{"comments_and_blank_lines_only", File({"# a", "; b", "   ", "\t# c"}), {}, {}, {}, false},
        GoodCase{"utf8_with_bom", "\xEF\xBB\xBF" + kTwoSections, {"Простые", "Сложные"},
                 {{1, 2, 3, 5}, {4, 6, 7, 8}}, {2, 1}, true},
        GoodCase{"windows_1251", platform::Utf8ToAnsi(kTwoSections), {"Простые", "Сложные"},
                 {{1, 2, 3, 5}, {4, 6, 7, 8}}, {2, 1}, true},
        GoodCase{"utf8_without_bom_is_known_by_its_bytes", kTwoSections, {"Простые", "Сложные"},
                 {{1, 2, 3, 5}, {4, 6, 7, 8}}, {2, 1}, true},
        GoodCase{"lf_line_ends", File({"раздел А", "вопросы 1-2", "задать 1"}, "\n"), {"А"}, {{1, 2}}, {1}, false},
        GoodCase{"cr_line_ends", File({"раздел А", "вопросы 1-2", "задать 1"}, "\r"), {"А"}, {{1, 2}}, {1}, false},
        GoodCase{"no_final_line_end", "раздел А\r\nвопросы 2\r\nзадать 1", {"А"}, {{2}}, {1}, false},
        GoodCase{"ctrl_z_ends_the_file", File({"раздел А", "вопросы 2", "задать 1"}) + "\x1Aмусор", {"А"}, {{2}},
                 {1}, false},
        GoodCase{"colon_is_optional_and_case_ignored", File({"РАЗДЕЛ  Алгебра и логика", "Вопросы:1 - 3",
                                                             "ЗАДАТЬ 3"}),
                 {"Алгебра и логика"}, {{1, 2, 3}}, {3}, false},
        GoodCase{"english_keywords", File({"section: Easy", "questions: 3 1", "ask: 2", "answers: shuffle"}),
                 {"Easy"}, {{3, 1}}, {2}, true},
        GoodCase{"ranges_by_blanks_and_commas_keep_the_files_order",
                 File({"раздел А", "вопросы 9,  2 4-5", "вопросы 7", "задать 0"}), {"А"}, {{9, 2, 4, 5, 7}}, {0},
                 false},
        GoodCase{"answers_in_order", File({"ответы: по порядку"}), {}, {}, {}, false},
        GoodCase{"shuffle_without_sections", File({"ответы: перемешать", "закрепить: Оба ответа верны"}), {}, {},
                 {}, true},
        GoodCase{"ask_fifty_and_question_fifty", File({"раздел А", "вопросы 50", "задать 50"}), {"А"}, {{50}},
                 {50}, false}),
    [](const auto& info) { return info.param.name; });

// Lines that must be refused, with every mistake expected, in order. Each mistake is a line number
// counted from 1 and the message for it; comments and blank lines count as lines too.
struct MistakeCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<OptionsMistake> mistakes;
};

class OptionsMistakes : public testing::TestWithParam<MistakeCase> {};

// Compares the whole lists, so a missing mistake, an extra one or a wrong order fails the row.
// Both sides go through the same function, which leaves only the number and the message to differ.
TEST_P(OptionsMistakes, AreNamedWithTheirLines) {
  const MistakeCase& c = GetParam();
  const OptionsReading r = ReadTestOptions(File(c.lines));
  std::vector<std::string> got, want;
  for (const OptionsMistake& m : r.mistakes) got.push_back(OptionsMistakeText(m));
  for (const OptionsMistake& m : c.mistakes) want.push_back(OptionsMistakeText(m));
  EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OptionsMistakes,
    testing::Values(
        MistakeCase{"unknown_keyword",
                    {"# ok", "перемешать ответы"},
                    {{2, "неизвестный параметр «перемешать» (параметры: раздел, вопросы, задать, ответы, закрепить)"}}},
        MistakeCase{"keyword_without_value", {"раздел:"}, {{1, "после «раздел» нет значения"}}},
        MistakeCase{"questions_outside_a_section",
                    {"вопросы 1-3", "задать 2"},
                    {{1, "«вопросы» стоит вне раздела: сначала строка «раздел: название»"},
                     {2, "«задать» стоит вне раздела: сначала строка «раздел: название»"}}},
        MistakeCase{"not_a_number", {"раздел А", "вопросы 1, 2а", "задать 1"}, {{2, "«2а» — не номер вопроса"}}},
        MistakeCase{"word_instead_of_numbers", {"раздел А", "вопросы все", "задать 1"},
                    {{2, "«все» — не номер вопроса"}}},
        MistakeCase{"open_range", {"раздел А", "вопросы 1-", "задать 1"},
                    {{2, "диапазон не закончен: после «-» нет номера"}}},
        MistakeCase{"range_backwards", {"раздел А", "вопросы 1, 9-3", "задать 1"},
                    {{2, "диапазон 9-3 идёт назад"}}},
        MistakeCase{"question_zero", {"раздел А", "вопросы 0-3", "задать 1"},
                    {{2, "вопроса 0 не бывает: номера от 1 до 50"}}},
        MistakeCase{"question_past_fifty", {"раздел А", "вопросы 1, 51", "задать 1"},
                    {{2, "вопроса 51 не бывает: номера от 1 до 50"}}},
        MistakeCase{"huge_number", {"раздел А", "вопросы 99999999999", "задать 1"},
                    {{2, "вопроса 99999999999 не бывает: номера от 1 до 50"}}},
        MistakeCase{"question_in_two_sections",
                    {"раздел А", "вопросы 1-5", "задать 1", "раздел Б", "вопросы 6, 3", "задать 1"},
                    {{5, "вопрос 3 уже есть в разделе «А» (строка 2)"}}},
        MistakeCase{"question_twice_in_one_section", {"раздел А", "вопросы 1-5", "вопросы 5", "задать 1"},
                    {{3, "вопрос 5 уже есть в разделе «А» (строка 2)"}}},
        MistakeCase{"ask_not_a_number", {"раздел А", "вопросы 1", "задать два"},
                    {{3, "«задать»: нужно число от 0 до 50, а не «два»"}}},
        MistakeCase{"ask_too_many", {"раздел А", "вопросы 1", "задать 51"},
                    {{3, "«задать»: нужно число от 0 до 50, а не «51»"}}},
        MistakeCase{"ask_negative", {"раздел А", "вопросы 1", "задать -1"},
                    {{3, "«задать»: нужно число от 0 до 50, а не «-1»"}}},
        MistakeCase{"ask_twice", {"раздел А", "вопросы 1", "задать 1", "задать 2"},
                    {{4, "«задать» в разделе «А» уже было (строка 3)"}}},
        MistakeCase{"section_without_questions_or_ask", {"раздел А", "раздел Б", "вопросы 1", "задать 1"},
                    {{1, "в разделе «А» нет строки «вопросы»"}, {1, "в разделе «А» нет строки «задать»"}}},
        MistakeCase{"a_wrong_line_is_told_once_not_as_missing", {"раздел А", "вопросы 1-", "задать x"},
                    {{2, "диапазон не закончен: после «-» нет номера"},
                     {3, "«задать»: нужно число от 0 до 50, а не «x»"}}},
        MistakeCase{"same_title_twice_in_any_case",
                    {"раздел Алгебра", "вопросы 1", "задать 1", "раздел АЛГЕБРА", "вопросы 2", "задать 1"},
                    {{4, "раздел «АЛГЕБРА» уже есть (строка 1)"}}},
        MistakeCase{"title_too_long", {"раздел " + std::string(101, 'x'), "вопросы 1", "задать 1"},
                    {{1, "название раздела длиннее 100 символов"}}},
        MistakeCase{"answers_value_unknown", {"ответы: вперемешку"},
                    {{1, "«ответы»: нужно «перемешать» или «по порядку», а не «вперемешку»"}}},
        MistakeCase{"answers_twice", {"ответы: перемешать", "ответы: по порядку"},
                    {{2, "«ответы» уже было (строка 1)"}}},
        MistakeCase{"pin_twice_and_usual_pins_count", {"закрепить Все перечисленные."},
                    {{1, "ответ «Все перечисленные.» уже закреплён"}}},
        MistakeCase{"pin_too_long", {"закрепить " + std::string(201, 'x')},
                    {{1, "закреплённый ответ длиннее 200 символов"}}},
        MistakeCase{"control_character", {"раздел А\x01", "вопросы 1", "задать 1"},
                    {{1, "недопустимый символ с кодом 1"}, {2, "«вопросы» стоит вне раздела: сначала строка «раздел: название»"},
                     {3, "«задать» стоит вне раздела: сначала строка «раздел: название»"}}}),
    [](const auto& info) { return info.param.name; });

TEST(OptionsLimits, TooManySectionsAndPins) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 51; ++i) {
    lines.push_back("раздел Р" + std::to_string(i));
    // The 51st section cannot have question 51, which would be a mistake of its own, so it names
    // question 1 again.
    lines.push_back("вопросы " + std::to_string(i <= 50 ? i : 1));
    lines.push_back("задать 1");
  }
  // Twenty of these must be accepted, so the two usual pins do not count towards the limit.
  for (int i = 1; i <= 21; ++i) lines.push_back("закрепить Ответ " + std::to_string(i));
  const OptionsReading r = ReadTestOptions(File(lines));
  // Two mistakes and no more: question 1, repeated under the refused section, must not be reported
  // as already taken.
  ASSERT_EQ(r.mistakes.size(), 2u);
  EXPECT_EQ(OptionsMistakeText(r.mistakes[0]), "Test.opt, строка 151: разделов больше 50");
  EXPECT_EQ(OptionsMistakeText(r.mistakes[1]), "Test.opt, строка 174: закреплённых ответов больше 20");
  EXPECT_EQ(r.options.sections.size(), 50u);
}

// The text has no line number, since the mistake belongs to no line. One byte over the limit is
// enough, and the bytes would otherwise be a harmless comment, so only the size can be the cause.
TEST(OptionsLimits, FileTooLargeIsOneMistakeOfTheWholeFile) {
  const OptionsReading r = ReadTestOptions(std::string(kMaxOptionsFileSize + 1, '#'));
  ASSERT_EQ(r.mistakes.size(), 1u);
  EXPECT_EQ(OptionsMistakeText(r.mistakes[0]), "Test.opt: файл больше 65536 байт");
}

TEST(OptionsLimits, BrokenUtf8AfterBomIsNamedByLine) {
  const OptionsReading r = ReadTestOptions("\xEF\xBB\xBF# ok\r\nраздел \xD0\r\n");
  ASSERT_EQ(r.mistakes.size(), 1u);
  EXPECT_EQ(OptionsMistakeText(r.mistakes[0]), "Test.opt, строка 2: строка не в кодировке UTF-8");
}

// Keys are what pinned texts and answers are compared by. A carriage return counts as a blank,
// because an answer over two lines holds one in the middle.
TEST(PinKeys, FoldCaseBlanksAndFinalStop) {
  EXPECT_EQ(PinKey("  Все  ПЕРЕЧИСЛЕННЫЕ.\r"), PinKey("все перечисленные"));
  EXPECT_EQ(PinKey("Ни один\rиз ответов"), PinKey("ни один из ответов"));
  // Only a stop at the very end is dropped; further words make a different answer.
  EXPECT_NE(PinKey("Все перечисленные, кроме 2"), PinKey("Все перечисленные"));
  const TestOptions usual = ReadTestOptions("").options;
  // These two are pinned without being asked for, in this order and stored as keys, not as the
  // texts themselves.
  EXPECT_EQ(usual.pinned, (std::vector<std::string>{PinKey("Все перечисленные"), PinKey("Ни один из ответов")}));
}

// Options that are right in themselves, set against a test of `loaded` questions: the mistakes
// that only then appear, the questions no section takes, and how many are asked in all.
struct BankCase {
  const char* name;
  std::vector<std::string> lines;
  int loaded;
  std::vector<std::string> mistakes;
  std::vector<int> inNoSection;
  int askCount;
};

class OptionsAgainstBank : public testing::TestWithParam<BankCase> {};

TEST_P(OptionsAgainstBank, NamesMissingQuestionsAndTheOnesLeftOut) {
  const BankCase& c = GetParam();
  const OptionsReading r = ReadTestOptions(File(c.lines));
  // Stops here if the lines themselves are wrong, so that every mistake compared below comes from
  // BankMistakes.
  ASSERT_TRUE(r.mistakes.empty());
  std::vector<std::string> got;
  for (const OptionsMistake& m : BankMistakes(r.options, c.loaded)) got.push_back(OptionsMistakeText(m));
  EXPECT_EQ(got, c.mistakes);
  EXPECT_EQ(QuestionsInNoSection(r.options, c.loaded), c.inNoSection);
  EXPECT_EQ(SectionsAskCount(r.options.sections), c.askCount);
}

// A section asks at most what it holds: 7 asked of three questions counts as 3, and with 2 from
// the other section the sum is 5. For the range 4-9 in a test of five questions only the first
// missing one, 6, is named, with the line of the range. Without sections no question is left out,
// and the count of asked questions is 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, OptionsAgainstBank,
    testing::Values(
        BankCase{"all_held", {"раздел А", "вопросы 1-3", "задать 2", "раздел Б", "вопросы 4", "задать 1"}, 4, {}, {}, 3},
        BankCase{"questions_left_out", {"раздел А", "вопросы 2, 4", "задать 2"}, 5, {}, {1, 3, 5}, 2},
        BankCase{"section_asking_more_asks_all_it_has", {"раздел А", "вопросы 1-3", "задать 7", "раздел Б",
                                                         "вопросы 4-6", "задать 2"},
                 6, {}, {}, 5},
        BankCase{"range_past_the_test", {"раздел А", "вопросы 1-3", "задать 1", "раздел Б", "вопросы 4-9", "задать 1"},
                 5, {"Test.opt, строка 5: вопроса 6 в тесте нет: вопросов в нём всего 5"}, {}, 2},
        BankCase{"no_sections_leave_nothing_out", {"ответы перемешать"}, 5, {}, {}, 0}),
    [](const auto& info) { return info.param.name; });

}  // namespace
