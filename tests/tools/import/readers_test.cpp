// The three readers and the HTML reduction, as tables: an input, and the
// question the bank holds.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "aiken.h"
#include "gift.h"
#include "html_text.h"
#include "moodle_xml.h"
#include "question.h"

namespace {

using import::SourceBank;
using import::SourceQuestion;

// One question as a table row wants it. Rows fill it by position, so the field order is part of
// every row: a field put in the middle would shift the values after it. To reach a late field a
// row spells out the ones before it, as in {kNO, "", "M", {}, false, {}, "", "вопрос на
// соответствие"}.
struct Expected {
  SourceQuestion::Kind kind;
  std::string name;
  std::string text;
  // Answer text with its fraction in percent, in the order of the bank: 100 is a right answer, 0 a
  // wrong one, and a weight such as -25 takes points off.
  std::vector<std::pair<std::string, double>> answers;  // MultipleChoice
  // Compared for true/false questions only; in rows of other kinds the false is a filler to reach
  // the fields after it.
  bool trueIsRight = false;                             // TrueFalse
  // Compared whole and in order for every kind, so a row that leaves it out also asserts that the
  // reader noted nothing as dropped.
  std::vector<std::string> dropped = {};
  std::string category = "";
  // Looked for as a substring of the reader's reason, so a row holds just the telling words; left
  // empty, it matches any reason.
  std::string why = "";  // a part of the reason a question is not read as one
};

struct ReaderCase {
  // Doubles as the test's name once each character other than a letter or digit becomes '_', so
  // two names in one table must still differ after that: "a b" and "a-b" would clash.
  const char* name;
  std::string input;
  std::vector<Expected> questions;
};

// Compares question by question. The ASSERT checks leave this function only, not the test that
// called it, so a caller should have nothing after the call that relies on the bank having
// matched.
void ExpectBank(const SourceBank& bank, const std::vector<Expected>& expected) {
  // Must be fatal: the loop indexes both lists by the expected size.
  ASSERT_EQ(bank.questions.size(), expected.size());
  for (std::size_t q = 0; q < expected.size(); ++q) {
    SCOPED_TRACE("question " + std::to_string(q + 1));
    const SourceQuestion& got = bank.questions[q];
    const Expected& want = expected[q];
    // The reader's own reason is printed on a mismatch, which tells why a question expected to be
    // read came out as unsupported or broken.
    EXPECT_EQ(got.kind, want.kind) << got.whyUnsupported;
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(got.category, want.category);
    EXPECT_EQ(got.dropped, want.dropped);
    EXPECT_NE(got.whyUnsupported.find(want.why), std::string::npos) << got.whyUnsupported;
    if (want.kind == SourceQuestion::TrueFalse) {
      EXPECT_EQ(got.trueIsRight, want.trueIsRight);
    }
    // Answers of other kinds are not compared, so the empty list in such a row says nothing about
    // what the reader kept in answers.
    if (want.kind != SourceQuestion::MultipleChoice) continue;
    // Fatal for the same reason as the question count: the loop reads got.answers up to the
    // expected size.
    ASSERT_EQ(got.answers.size(), want.answers.size());
    for (std::size_t i = 0; i < want.answers.size(); ++i) {
      EXPECT_EQ(got.answers[i].text, want.answers[i].first);
      // Fractions are doubles parsed from text, such as 33.3333 in the Moodle table, so they are
      // compared to within a few units in the last place and not bit by bit.
      EXPECT_DOUBLE_EQ(got.answers[i].fraction, want.answers[i].second);
    }
  }
}

constexpr auto kMC = SourceQuestion::MultipleChoice;
constexpr auto kTF = SourceQuestion::TrueFalse;
// Used for questions that are well formed but of a kind the test cannot hold, such as matching or
// short answer.
constexpr auto kNO = SourceQuestion::Unsupported;
// Used for questions whose own markup is at fault, such as answers never closed or an answer line
// that is missing.
constexpr auto kBROKEN = SourceQuestion::Broken;

const ReaderCase kGift[] = {
    {"right and wrong answers with a name", "::Ом::Сила тока {=пропорциональна ~обратна ~не зависит}",
     {{kMC, "Ом", "Сила тока", {{"пропорциональна", 100}, {"обратна", 0}, {"не зависит", 0}}}}},
    {"answers over several lines", "Столица России?\n{\n=Москва\n~Казань\n}\n",
     {{kMC, "", "Столица России?", {{"Москва", 100}, {"Казань", 0}}}}},
    {"weights", "Q {~%50%a ~%50%b ~%-25%c}", {{kMC, "", "Q", {{"a", 50}, {"b", 50}, {"c", -25}}}}},
    {"true in each spelling", "A {T}\n\nB {TRUE}\n\nC {F}\n\nD {FALSE}",
     {{kTF, "", "A", {}, true}, {kTF, "", "B", {}, true}, {kTF, "", "C", {}, false}, {kTF, "", "D", {}, false}}},
    {"feedback dropped and noted", "Q {=a #хорошо ~b #плохо ####общий}\n\nR {T#верно}",
     {{kMC, "", "Q", {{"a", 100}, {"b", 0}}, false, {"общий отзыв к вопросу", "отзывы к ответам"}},
      {kTF, "", "R", {}, true, {"отзывы к ответам"}}}},
    {"comments and categories", "// comment\n$CATEGORY: $course$/top/Физика/Механика\n\nQ {=a ~b}\n\n"
                                "$CATEGORY: Химия\n// another\nR {=c ~d}",
     {{kMC, "", "Q", {{"a", 100}, {"b", 0}}, false, {}, "Физика/Механика"},
      {kMC, "", "R", {{"c", 100}, {"d", 0}}, false, {}, "Химия"}}},
    {"escapes and a line break", "Знаки \\{ \\} \\= \\~ \\# \\: и\\nперенос {=\\= ~a\\~b}",
     {{kMC, "", "Знаки { } = ~ # : и\nперенос", {{"=", 100}, {"a~b", 0}}}}},
    {"an escaped backslash is one backslash and escapes nothing after it",
     "Путь C:\\\\Windows\\\\{=a\\\\b ~c\\\\}",
     {{kMC, "", "Путь C:\\Windows\\", {{"a\\b", 100}, {"c\\", 0}}}}},
    {"a format marker is taken off each answer",
     "Q {=[plain]blue ~[moodle]Nunca. ~[html]<p>rojo</p> ~%50%[markdown]*verde*}",
     {{kMC, "", "Q", {{"blue", 100}, {"Nunca.", 0}, {"rojo", 0}, {"*verde*", 50}}}}},
    {"an answer's own format over the question's", "[html]<i>Q</i> {=[plain]<b>x</b> ~<b>y</b>}",
     {{kMC, "", "Q", {{"<b>x</b>", 100}, {"y", 0}}}}},
    {"feedback that is only a format marker is no feedback",
     "Q {=a#[html] ~b #[moodle] ####[html]<p></p>}\n\nR {T#[html]#[moodle]}\n\nS {=c #[plain]Верно ~d}",
     {{kMC, "", "Q", {{"a", 100}, {"b", 0}}}, {kTF, "", "R", {}, true},
      {kMC, "", "S", {{"c", 100}, {"d", 0}}, false, {"отзывы к ответам"}}}},
    {"html format reduced", "[html]<p>Первая&nbsp;строка</p><p>&laquo;вторая&raquo;</p>{=<b>да</b> ~нет}",
     {{kMC, "", "Первая строка\n«вторая»", {{"да", 100}, {"нет", 0}}}}},
    {"plain format literal", "[plain]<b>x</b> &amp; y {=a ~b}", {{kMC, "", "<b>x</b> &amp; y", {{"a", 100}, {"b", 0}}}}},
    {"markdown format literal", "::M::[markdown]**жирный** {=a ~b}", {{kMC, "M", "**жирный**", {{"a", 100}, {"b", 0}}}}},
    {"moodle format keeps its line breaks", "[moodle]раз\nдва {=a ~b}", {{kMC, "", "раз\nдва", {{"a", 100}, {"b", 0}}}}},
    {"missing word", "Москва {=столица ~город} России.", {{kMC, "", "Москва _____ России.", {{"столица", 100}, {"город", 0}}}}},
    {"an arrow in answers marked right and wrong is text", "Как напечатать? {=Файл -> Печать ~Правка -> Копировать ~Вид}",
     {{kMC, "", "Как напечатать?", {{"Файл -> Печать", 100}, {"Правка -> Копировать", 0}, {"Вид", 0}}}}},
    {"only right answers each with an arrow are pairs to match", "M {=a -> b =c -> d #x\\->y =e->f}\n\nS {=a -> b =c}",
     {{kNO, "", "M", {}, false, {}, "", "вопрос на соответствие"},
      {kNO, "", "S", {}, false, {}, "", "вопрос с кратким ответом"}}},
    {"a blank line inside answers leaves the question out, named by its lines",
     "::A::Первый {=a ~b}\n\nВторой?\n{\n=да\n\n~нет\n}\n\n::C::Третий {=c ~d}",
     {{kMC, "A", "Первый", {{"a", 100}, {"b", 0}}},
      {kBROKEN, "", "Второй?", {}, false, {}, "", "строка 6: пустая строка внутри ответов вопроса, начатого в строке 3"},
      {kMC, "C", "Третий", {{"c", 100}, {"d", 0}}}}},
    {"a question opened after a blank line in answers left open is read on its own",
     "// за\r\nQ {\r\n=a\r\n\r\n// комментарий\r\n\r\nR {=b ~c}\r\n",
     {{kBROKEN, "", "Q", {}, false, {}, "", "строка 4: пустая строка внутри ответов вопроса, начатого в строке 2"},
      {kMC, "", "R", {{"b", 100}, {"c", 0}}}}},
    {"answers never closed", "Q {=a\n~b\n",
     {{kBROKEN, "", "Q", {}, false, {}, "", "ответы вопроса, начатого в строке 1, не закрыты скобкой «}»"}}},
    {"kinds the test cannot hold", "A {=один}\n\nB {}\n\nC {#5}\n\nD {=a -> b =c -> d}\n\nОписание без ответов",
     {{kNO, "", "A", {}}, {kNO, "", "B", {}}, {kNO, "", "C", {}}, {kNO, "", "D", {}}, {kNO, "", "Описание без ответов", {}}}},
};

// A fixture of its own for each format keeps the suites apart, since all of them use the prefix
// Cases and the test name Reads.
class GiftTest : public testing::TestWithParam<ReaderCase> {};

// Runs once per row, so a failing row is reported under its own name and the other rows still run.
TEST_P(GiftTest, Reads) { ExpectBank(import::ReadGift(GetParam().input), GetParam().questions); }

// The last argument names each test after its row instead of its index, which allows one row to be
// run by a filter.
INSTANTIATE_TEST_SUITE_P(Cases, GiftTest, testing::ValuesIn(kGift), [](const auto& info) {
  std::string name;
  // The cast matters for bytes above 127: a negative char passed to isalnum is undefined
  // behaviour.
  for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
});

const ReaderCase kAiken[] = {
    {"latin letters with a bracket and a full stop",
     "What is 2+2?\nA) 3\nB) 4\nANSWER: B\n\nCapital?\nA. Paris\nB. Rome\nANSWER: A\n",
     {{kMC, "", "What is 2+2?", {{"3", 0}, {"4", 100}}}, {kMC, "", "Capital?", {{"Paris", 100}, {"Rome", 0}}}}},
    {"cyrillic letters and ОТВЕТ", "Сколько?\nА) Три\nБ) Четыре\nВ) Пять\nОТВЕТ: Б",
     {{kMC, "", "Сколько?", {{"Три", 0}, {"Четыре", 100}, {"Пять", 0}}}}},
    {"an answer letter typed in the other layout", "Q\nA) x\nB) y\nC) z\nANSWER: С",
     {{kMC, "", "Q", {{"x", 0}, {"y", 0}, {"z", 100}}}}},
    {"text taken literally", "<b>a</b> &amp; b\nA) <i>x</i>\nB) y\nANSWER: a",
     {{kMC, "", "<b>a</b> &amp; b", {{"<i>x</i>", 100}, {"y", 0}}}}},
    {"without the answer line", "Q\nA) x\nB) y\n", {{kBROKEN, "", "Q", {}, false, {}, "", "нет строки «ANSWER"}}},
    {"an answer letter naming no option", "Q\nA) x\nB) y\nANSWER: D\n",
     {{kBROKEN, "", "Q", {}, false, {}, "", "не называет ни одного варианта"}}},
    {"a missing answer line ends its question and the next is read on its own",
     "Да или нет?\nA) Да\nB) Нет\n\nСледующий вопрос?\nA) Один\nB) Два\nANSWER: A\n",
     {{kBROKEN, "", "Да или нет?", {}, false, {}, "", "в строке 3"},
      {kMC, "", "Следующий вопрос?", {{"Один", 100}, {"Два", 0}}}}},
    {"a missing answer line with no blank line before the next stem",
     "Q1\nA) a\nB) b\nQ2\nA) c\nB) d\nANSWER: B",
     {{kBROKEN, "", "Q1", {}, false, {}, "", "нет строки «ANSWER"}, {kMC, "", "Q2", {{"c", 0}, {"d", 100}}}}},
    {"a missing answer line before options lettered in the other alphabet",
     "Q1\nA) a\nB) b\n\nQ2\nА) c\nБ) d\nОТВЕТ: Б",
     {{kBROKEN, "", "Q1", {}, false, {}, "", "нет строки «ANSWER"}, {kMC, "", "Q2", {{"c", 0}, {"d", 100}}}}},
    {"lines that are no option, answer or stem dropped and listed",
     "NUMBERING: 123\nQ\nA) x\nпродолжение\nB) y\nLABEL: z\nANSWER: A\n",
     {{kMC, "", "Q", {{"x", 100}, {"y", 0}}, false,
       {"строка 1 «NUMBERING: 123»", "строка 4 «продолжение»", "строка 6 «LABEL: z»"}}}},
    {"a setting after an answer line is the ended question's, whatever comes next",
     "Q1\nA) a\nB) b\nANSWER: A\nNUMBERING: 123\n\nQ2\nA) c\nB) d\n",
     {{kMC, "", "Q1", {{"a", 100}, {"b", 0}}, false, {"строка 5 «NUMBERING: 123»"}},
      {kBROKEN, "", "Q2", {}, false, {}, "", "нет строки «ANSWER"}}},
};

class AikenTest : public testing::TestWithParam<ReaderCase> {};

TEST_P(AikenTest, Reads) { ExpectBank(import::ReadAiken(GetParam().input), GetParam().questions); }

INSTANTIATE_TEST_SUITE_P(Cases, AikenTest, testing::ValuesIn(kAiken), [](const auto& info) {
  std::string name;
  // Works on bytes, not letters: in the default C locale the five Cyrillic letters of "ОТВЕТ", two
  // bytes each in UTF-8, become ten underscores.
  for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
});

// Wraps question elements into a whole document. Nothing is escaped here, so rows write entities
// or CDATA themselves.
std::string Quiz(const std::string& questions) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n" + questions + "</quiz>\n";
}

// A category element yields no question but sets the category of those after it, so the first row
// has two question elements and one expected entry. Its answer "&lt;p&gt;заряд&lt;/p&gt;" is
// decoded twice: XML turns it into <p>заряд</p>, then the html format reduces that to "заряд". In
// the truefalse row the 100 stands on the answer "false", hence trueIsRight is false.
const ReaderCase kMoodle[] = {
    {"multiple choice in html with fractions",
     Quiz("<question type=\"category\"><category><text>$course$/top/Физика</text></category></question>"
          "<question type=\"multichoice\"><name><text> Закон Ома </text></name>"
          "<questiontext format=\"html\"><text><![CDATA[<p>Сила тока&nbsp;&mdash;</p><p>это…</p>]]></text>"
          "</questiontext><single>true</single>"
          "<answer fraction=\"100\" format=\"html\"><text>&lt;p&gt;заряд&lt;/p&gt;</text>"
          "<feedback><text>Верно</text></feedback></answer>"
          "<answer fraction=\"0\"><text>масса</text></answer></question>"),
     {{kMC, "Закон Ома", "Сила тока —\nэто…", {{"заряд", 100}, {"масса", 0}}, false, {"отзывы к ответам"},
       "Физика"}}},
    {"true and false", Quiz("<question type=\"truefalse\"><name><text>T</text></name>"
                            "<questiontext format=\"plain_text\"><text>Земля круглая</text></questiontext>"
                            "<generalfeedback><text>Да</text></generalfeedback>"
                            "<answer fraction=\"0\"><text>true</text></answer>"
                            "<answer fraction=\"100\"><text>false</text></answer></question>"),
     {{kTF, "T", "Земля круглая", {}, false, {"общий отзыв к вопросу"}}}},
    {"moodle auto format keeps line breaks",
     Quiz("<question type=\"multichoice\"><name><text>A</text></name>"
          "<questiontext format=\"moodle_auto_format\"><text>раз\nдва</text></questiontext>"
          "<answer fraction=\"33.3333\"><text>x</text></answer><answer fraction=\"-50\"><text>y</text></answer>"
          "</question>"),
     {{kMC, "A", "раз\nдва", {{"x", 33.3333}, {"y", -50}}}}},
    {"kinds the test cannot hold", Quiz("<question type=\"shortanswer\"><name><text>S</text></name></question>"
                                        "<question type=\"matching\"><name><text>M</text></name></question>"),
     {{kNO, "S", "", {}}, {kNO, "M", "", {}}}},
};

class MoodleTest : public testing::TestWithParam<ReaderCase> {};

// Malformed documents are not rows here: they throw instead of giving a bank, and have a test of
// their own below.
TEST_P(MoodleTest, Reads) { ExpectBank(import::ReadMoodleXml(GetParam().input), GetParam().questions); }

INSTANTIATE_TEST_SUITE_P(Cases, MoodleTest, testing::ValuesIn(kMoodle), [](const auto& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
});

// Fixes the order of pictures: first those the text refers to, in text order, then attached files
// it never mentions, then the older image and image_base64 pair. The files are listed in another
// order than the references, so a reader that followed the file elements would fail.
TEST(MoodleXml, PicturesFromPluginFilesThenOlderPair) {
  const std::string xml = Quiz(
      "<question type=\"multichoice\"><name><text>P</text></name>"
      "<questiontext format=\"html\"><text><![CDATA[<img src=\"@@PLUGINFILE@@/my%20pic.png\" alt=\"a\">"
      "<img src='@@PLUGINFILE@@/sub/b.gif'/><img src=\"@@PLUGINFILE@@/gone.png\">]]></text>"
      "<file name=\"b.gif\" path=\"/sub/\" encoding=\"base64\">R0lG</file>"
      "<file name=\"my pic.png\" path=\"/\" encoding=\"base64\">iVBORw==</file>"
      "<file name=\"unused.jpg\" path=\"/\" encoding=\"base64\">/9j/</file></questiontext>"
      "<image>old.bmp</image><image_base64>Qk0=</image_base64>"
      "<answer fraction=\"100\"><text>a</text></answer></question>");
  const SourceBank bank = import::ReadMoodleXml(xml);
  ASSERT_EQ(bank.questions.size(), 1u);
  const auto& pictures = bank.questions[0].pictures;
  // "my%20pic.png" must be percent-decoded to match the file "my pic.png", and "sub/b.gif" is
  // matched through path "/sub/" plus the name. "gone.png" has no file, yet stays in the list with
  // empty bytes. In "\x89PNG" the hex escape ends at P, which is no hex digit; a letter from A to
  // F there would be swallowed by it.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"my pic.png", "\x89PNG"}, {"sub/b.gif", "GIF"}, {"gone.png", ""}, {"unused.jpg", "\xff\xd8\xff"},
      {"old.bmp", "BM"}};
  ASSERT_EQ(pictures.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(pictures[i].name, expected[i].first);
    EXPECT_EQ(pictures[i].bytes, expected[i].second);
  }
}

// A document that is empty, has another root, breaks off or is no XML throws ImportError, and does
// not come back as a bank with no questions.
TEST(MoodleXml, RefusesWhatIsNoBank) {
  for (const std::string input : {"", "<html><body/></html>", "<quiz><question type=\"truefalse\">", "not xml"}) {
    SCOPED_TRACE(input);
    EXPECT_THROW(import::ReadMoodleXml(input), import::ImportError);
  }
}

// The 5000 levels are closed properly, so the document is well formed and must be read. The answer
// stands after the nested elements, so the last check also shows that the reader came back to the
// question's own level.
TEST(MoodleXml, DeepNestingCostsNothing) {
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<x>";
  for (int i = 0; i < 5000; ++i) deep += "</x>";
  const SourceBank bank = import::ReadMoodleXml(Quiz("<question type=\"truefalse\"><name><text>D</text></name>" +
                                                     deep + "<answer fraction=\"100\"><text>true</text></answer></question>"));
  ASSERT_EQ(bank.questions.size(), 1u);
  EXPECT_TRUE(bank.questions[0].trueIsRight);
}

// The false passed to HtmlToPlain treats a line break in the source as a blank, while true keeps
// it, as the last check shows. Adjacent paragraphs are parted by one break, but each br counts:
// "c<br/><br />d" gives "c\n\nd". What cannot be read as markup stays as typed, such as
// "&unknown;" or "a <b".
TEST(HtmlText, ReducesToLines) {
  const struct {
    const char* name;
    const char* html;
    const char* text;
  } rows[] = {
      {"paragraphs and breaks", "<p>a</p><p>b<br>c<br/><br />d</p>", "a\nb\nc\n\nd"},
      {"blanks collapse", "  a \n\t b  ", "a b"},
      {"list items", "<ul><li>раз</li><li>два</li></ul>", "• раз\n• два"},
      {"table cells", "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>", "a b\nc"},
      {"references", "&laquo;&#8470;&#x2014;&euro;&hellip;&raquo; &unknown; & x", "«№—€…» &unknown; & x"},
      {"scripts, styles and comments go", "a<script>x<y</script><style>p{}</style><!-- c -->b", "ab"},
      {"a lone angle bracket is text", "1 < 2 and 3 > 2", "1 < 2 and 3 > 2"},
      {"an unclosed tag is text", "a <b", "a <b"},
  };
  for (const auto& row : rows) EXPECT_EQ(import::HtmlToPlain(row.html, false).text, row.text) << row.name;
  EXPECT_EQ(import::HtmlToPlain("a\nb", true).text, "a\nb");
}

// A byte order mark decides when there is one; without it, bytes that are not valid UTF-8 are read
// as Windows-1251.
TEST(DecodeInput, TellsUtf8FromWindows1251) {
  // The three bytes of the mark must go, or they would become part of the first question's text.
  EXPECT_EQ(import::DecodeInput("\xEF\xBB\xBF\xD0\x90"), "\xD0\x90");   // UTF-8 with its mark
  // The byte C0 never occurs in valid UTF-8, so this pair can only be taken as Windows-1251.
  EXPECT_EQ(import::DecodeInput("\xC0\xE1"), "Аб");                       // Windows-1251
  // FF FE marks little-endian order, so 10 04 is U+0410, the Cyrillic А. The explicit length
  // matters once a zero byte appears, as it does for Latin letters in UTF-16: a plain literal
  // would be cut there.
  EXPECT_EQ(import::DecodeInput(std::string("\xFF\xFE\x10\x04", 4)), "А");  // UTF-16 with its mark
  EXPECT_EQ(import::DecodeInput("plain"), "plain");
}

}  // namespace

namespace {

// Three outcomes are kept apart: the bank says yes, says no, or does not say. An unknown word such
// as "maybe" counts as not saying, just like a missing element, and does not make the question
// unreadable.
TEST(MoodleXml, ShuffleAnswersAsTheBankSaysIt) {
  const struct {
    const char* element;
    std::optional<bool> shuffle;
  } rows[] = {{"<shuffleanswers>1</shuffleanswers>", true}, {"<shuffleanswers>true</shuffleanswers>", true},
              {"<shuffleanswers>0</shuffleanswers>", false}, {"<shuffleanswers>false</shuffleanswers>", false},
              {"<shuffleanswers>maybe</shuffleanswers>", std::nullopt}, {"", std::nullopt}};
  for (const auto& row : rows) {
    // The first literal is made a std::string because row.element is a plain pointer, and two
    // pointers cannot be joined with +.
    const SourceBank bank = import::ReadMoodleXml(
        Quiz(std::string("<question type=\"multichoice\"><name><text>S</text></name>") + row.element +
             "<answer fraction=\"100\"><text>a</text></answer><answer fraction=\"0\"><text>b</text></answer></question>"));
    ASSERT_EQ(bank.questions.size(), 1u);
    // An empty optional equals only another empty one, so a reader that turned "not said" into
    // false would fail the last two rows.
    EXPECT_EQ(bank.questions[0].shuffleAnswers, row.shuffle) << row.element;
  }
}

}  // namespace
