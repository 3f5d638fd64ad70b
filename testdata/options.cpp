/*
 * Turns the bytes of an options file into TestOptions plus a list of mistakes with their line
 * numbers. ReadTestOptionsFile reads the file and hands its bytes to ReadTestOptions, which splits
 * them with LinesOf and feeds the lines one by one to a Reader. The Reader carries the current
 * section from line to line, so lines must arrive in file order and End must come last. Reading
 * goes on after a mistake, so a caller of ReadTestOptions gets the whole list, while
 * ReadTestOptionsFile throws the first one.
 */
#include "testdata/options.h"

#include <algorithm>
#include <map>
#include <optional>

#include "platform/runtime/codepage.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/regular_file.h"
#include "platform/runtime/textfile.h"
#include "testdata/bank.h"

namespace test_ {
namespace {

enum class Key { Section, Questions, Ask, Answers, Pin };

// Russian words for the teacher, English ones for whoever writes the file by script.
const std::map<std::string, Key>& Keys() {
  // Reader::Line looks words up after FoldCase, so a new word has to be entered here in its folded
  // form or it will not be found.
  static const std::map<std::string, Key> keys = {
      {"раздел", Key::Section},    {"section", Key::Section},  {"вопросы", Key::Questions},
      {"questions", Key::Questions}, {"задать", Key::Ask},     {"ask", Key::Ask},
      {"ответы", Key::Answers},    {"answers", Key::Answers},  {"закрепить", Key::Pin},
      {"pin", Key::Pin}};
  return keys;
}

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Characters, not bytes: a Cyrillic letter is two bytes of UTF-8.
std::size_t Characters(std::string_view utf8) {
  std::size_t n = 0;
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). "да" is D0 B4 D0 B0, where
  // B4 and B0 are skipped, so n is 2.
  for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

bool ValidUtf8(std::string_view line) {
  // A line of plain ASCII passes without asking LooksLikeUtf8; only a byte from 0x80 up needs the
  // check.
  for (const char c : line)
    if (static_cast<unsigned char>(c) >= 0x80) return platform::LooksLikeUtf8(line);
  return true;
}

std::string Quoted(std::string_view s) { return "«" + std::string(s) + "»"; }

// The file's lines in UTF-8, numbered from 1, split at CR (as every test file
// is) and at a lone LF too, since an options file is often written on Linux.
std::vector<std::string> LinesOf(std::string_view bytes, bool& utf8, std::vector<OptionsMistake>& mistakes) {
  // A byte order mark settles the encoding; without one the whole text is judged at once. Lines
  // taken as UTF-8 are still checked singly below, so that a damaged one can be told by its
  // number.
  utf8 = bytes.substr(0, kBom.size()) == kBom;
  if (utf8) bytes.remove_prefix(kBom.size());
  utf8 = utf8 || platform::LooksLikeUtf8(bytes);
  platform::TextFile file{std::string(bytes)};
  std::vector<std::string> lines;
  while (!file.AtEnd()) {
    const std::string line = file.ReadLine();
    std::size_t start = 0;
    // Runs at least once, so a line without LF is stored whole and an empty line still counts.
    // "a\n\nb" gives "a", "" and "b", which keeps the numbers in step with what an editor shows.
    for (std::size_t lf = line.find('\n'); ; lf = line.find('\n', start)) {
      const std::string_view part = std::string_view(line).substr(start, lf == std::string::npos ? lf : lf - start);
      lines.push_back(utf8 ? std::string(part) : platform::AnsiToUtf8(part));
      if (utf8 && !ValidUtf8(part))
        mistakes.push_back({static_cast<int>(lines.size()), "строка не в кодировке UTF-8"});
      if (lf == std::string::npos) break;
      start = lf + 1;
    }
  }
  return lines;
}

// Parses line by line straight into the caller's OptionsReading, which must outlive it. Line stops
// at its first mistake, so one line adds at most one; what was taken before the mistake stays in
// the options, so they are of use only when the list of mistakes is empty.
class Reader {
 public:
  explicit Reader(OptionsReading& reading) : r_(reading) {}

  void Line(int line, std::string_view text) {
    line_ = line;
    for (const char c : text)
      if (static_cast<unsigned char>(c) < 32 && c != '\t')
        return Mistake("недопустимый символ с кодом " + std::to_string(static_cast<unsigned char>(c)));
    text = Trim(text);
    if (text.empty() || text.front() == '#' || text.front() == ';') return;
    // The keyword ends at a blank or a colon, and one colon is dropped from the value: "ask 5",
    // "ask:5" and "ask : 5" all give the keyword "ask" and the value "5".
    std::size_t word = 0;
    while (word < text.size() && !IsBlank(text[word]) && text[word] != ':') ++word;
    const std::string keyword = platform::FoldCase(text.substr(0, word));
    std::string_view value = Trim(text.substr(word));
    if (!value.empty() && value.front() == ':') value = Trim(value.substr(1));
    const auto key = Keys().find(keyword);
    if (key == Keys().end())
      return Mistake("неизвестный параметр " + Quoted(text.substr(0, word)) +
                     " (параметры: раздел, вопросы, задать, ответы, закрепить)");
    if (value.empty()) return Mistake("после " + Quoted(keyword) + " нет значения");
    switch (key->second) {
      case Key::Section: return NewSection(value);
      case Key::Questions: return Questions(value);
      case Key::Ask: return Ask(value);
      case Key::Answers: return Answers(value);
      case Key::Pin: return Pin(value);
    }
  }

  // What only the end of the file can tell: sections left incomplete.
  void End() {
    // Refused sections are not in this list, so they get no second message here.
    for (const Section& s : r_.options.sections) {
      line_ = s.line;
      if (s.questionsLine == 0) Mistake("в разделе " + Quoted(s.title) + " нет строки «вопросы»");
      if (s.askLine == 0) Mistake("в разделе " + Quoted(s.title) + " нет строки «задать»");
    }
  }

 private:
  void Mistake(std::string text) { r_.mistakes.push_back({line_, std::move(text)}); }

  // Gives the section that the current line belongs to, or null after noting a mistake. The
  // pointer leads into a vector that NewSection grows, so it must not be kept beyond the line.
  Section* Current(const char* keyword) {
    if (sections_ == 0) {
      Mistake(Quoted(keyword) + " стоит вне раздела: сначала строка «раздел: название»");
      return nullptr;
    }
    // A section refused for its title still takes its own lines, so they are
    // not told as lines outside a section.
    return accepted_ ? &r_.options.sections.back() : &refused_;
  }

  void NewSection(std::string_view title) {
    ++sections_;
    // Cleared before the checks, so that any early return leaves the following lines going to
    // refused_. That one is emptied too, or the "ask" line of an earlier refused section would
    // make this one's look like a repeat.
    accepted_ = false;
    refused_ = Section{};
    if (Characters(title) > kMaxSectionTitle)
      return Mistake("название раздела длиннее " + std::to_string(kMaxSectionTitle) + " символов");
    if (static_cast<int>(r_.options.sections.size()) >= kMaxSections)
      return Mistake("разделов больше " + std::to_string(kMaxSections));
    for (const Section& s : r_.options.sections)
      if (platform::FoldCase(s.title) == platform::FoldCase(title))
        return Mistake("раздел " + Quoted(title) + " уже есть (строка " + std::to_string(s.line) + ")");
    Section section;
    section.title = std::string(title);
    section.line = line_;
    r_.options.sections.push_back(std::move(section));
    accepted_ = true;
  }

  // Numbers from 1 to the most a test holds, as "1-10, 12 15–20".
  void Questions(std::string_view list) {
    Section* section = Current("вопросы");
    if (!section) return;
    // Noted before the list is parsed, so a line with a bad number is not also reported by End as
    // lacking. Several such lines in a section add up; this keeps the last one's number.
    section->questionsLine = line_;
    std::size_t at = 0;
    auto skip = [&] {
      while (at < list.size() && (IsBlank(list[at]) || list[at] == ',')) ++at;
    };
    // Accepts a hyphen or the en dash, which takes three bytes in UTF-8. Blanks before it are
    // consumed even if no dash follows, which does no harm because the next skip or number would
    // pass over them anyway.
    auto dash = [&] {
      while (at < list.size() && IsBlank(list[at])) ++at;
      if (at < list.size() && list[at] == '-') return ++at, true;
      if (list.substr(at, 3) == "–") return at += 3, true;
      return false;
    };
    auto number = [&]() -> std::optional<int> {
      while (at < list.size() && IsBlank(list[at])) ++at;
      const std::size_t start = at;
      if (start == list.size()) {
        Mistake("диапазон не закончен: после «-» нет номера");
        return std::nullopt;
      }
      while (at < list.size() && list[at] >= '0' && list[at] <= '9') ++at;
      // Runs on to the end of the faulty word so the message quotes it whole: for "12a" the digits
      // stop at 2, but "12a" is shown. When the word is empty, as at a second hyphen, one
      // character is quoted instead of nothing.
      std::size_t end = at;
      while (end < list.size() && !IsBlank(list[end]) && list[end] != ',' && list[end] != '-' &&
             list.substr(end, 3) != "–")
        ++end;
      if (at == start || end != at) {
        Mistake(Quoted(list.substr(start, std::max(end, start + 1) - start)) + " — не номер вопроса");
        return std::nullopt;
      }
      const std::string digits(list.substr(start, at - start));
      // More than three digits are not converted, which keeps std::stoi from overflowing; 51
      // stands in for them and fails the range check below, while the message still shows the
      // digits as written.
      const int n = digits.size() > 3 ? kMaxQuestions + 1 : std::stoi(digits);
      if (n < 1 || n > kMaxQuestions) {
        Mistake("вопроса " + digits + " не бывает: номера от 1 до " + std::to_string(kMaxQuestions));
        return std::nullopt;
      }
      return n;
    };
    // "1-10, 12 15–20" becomes the ranges 1-10, 12-12 and 15-20: a single number is a range whose
    // ends are equal. A range is stored before the next is read, so "1-5, 3" is caught as a repeat
    // within the same line.
    for (skip(); at < list.size(); skip()) {
      const std::optional<int> first = number();
      if (!first) return;
      std::optional<int> last = first;
      if (dash() && !(last = number())) return;
      if (*last < *first)
        return Mistake("диапазон " + std::to_string(*first) + "-" + std::to_string(*last) + " идёт назад");
      // A refused section's questions were never taken, so clash with nothing.
      for (int q = *first; q <= *last && section != &refused_; ++q)
        if (const std::optional<std::string> where = Holder(q))
          return Mistake("вопрос " + std::to_string(q) + " уже есть " + *where);
      section->ranges.push_back({*first, *last, line_});
    }
  }

  // Where question q already stands, if anywhere.
  std::optional<std::string> Holder(int q) const {
    for (const Section& s : r_.options.sections)
      for (const QuestionRange& range : s.ranges)
        if (q >= range.first && q <= range.last)
          return "в разделе " + Quoted(s.title) + " (строка " + std::to_string(range.line) + ")";
    return std::nullopt;
  }

  void Ask(std::string_view value) {
    Section* section = Current("задать");
    if (!section) return;
    if (section->askLine != 0)
      return Mistake("«задать» в разделе " + Quoted(section->title) + " уже было (строка " +
                     std::to_string(section->askLine) + ")");
    // Set before the value is checked, so a bad number counts as the section's line: End does not
    // call it missing, and another such line is refused as a repeat.
    section->askLine = line_;
    // Line has already refused an empty value, so up to three digits are left for std::stoi, which
    // then can neither throw nor overflow. 0 is allowed.
    const bool digits = value.size() <= 3 && value.find_first_not_of("0123456789") == std::string_view::npos;
    const int n = digits ? std::stoi(std::string(value)) : -1;
    if (n < 0 || n > kMaxQuestions)
      return Mistake("«задать»: нужно число от 0 до " + std::to_string(kMaxQuestions) + ", а не " + Quoted(value));
    section->ask = n;
  }

  void Answers(std::string_view value) {
    if (answersLine_ != 0)
      return Mistake("«ответы» уже было (строка " + std::to_string(answersLine_) + ")");
    const std::string v = platform::FoldCase(value);
    if (v == "перемешать" || v == "shuffle")
      r_.options.shuffleAnswers = true;
    else if (v == "по порядку" || v == "in order")
      r_.options.shuffleAnswers = false;
    else
      return Mistake("«ответы»: нужно «перемешать» или «по порядку», а не " + Quoted(value));
    // Reached only with a known value, unlike the line number in Ask, so a misspelt value does not
    // block a correct line after it.
    answersLine_ = line_;
  }

  void Pin(std::string_view text) {
    if (Characters(text) > kMaxPinnedText)
      return Mistake("закреплённый ответ длиннее " + std::to_string(kMaxPinnedText) + " символов");
    // Counts the file's own pin lines, repeats included. The size of pinned would not do, as
    // ReadTestOptions has already put the usual texts there.
    if (++pins_ > kMaxPinnedTexts)
      return Mistake("закреплённых ответов больше " + std::to_string(kMaxPinnedTexts));
    const std::string key = PinKey(text);
    for (const std::string& pinned : r_.options.pinned)
      if (pinned == key) return Mistake("ответ " + Quoted(text) + " уже закреплён");
    // The two lists run in parallel: the folded key for comparing and the text as written, at the
    // same index.
    r_.options.pinned.push_back(key);
    r_.options.pinnedTexts.emplace_back(text);
  }

  OptionsReading& r_;
  int line_ = 0;
  int sections_ = 0;  // every "раздел" line, refused ones too
  bool accepted_ = false;  // the last of them
  Section refused_;
  int answersLine_ = 0;
  int pins_ = 0;
};

}  // namespace

std::optional<TestOptions> LoadedOptions;

// Empty when there are no options or no section holds the question. The first match is the only
// one, because Questions refuses a number that Holder finds.
std::string SectionTitleOf(const std::optional<TestOptions>& options, int q) {
  if (!options) return {};
  for (const Section& s : options->sections)
    for (const QuestionRange& range : s.ranges)
      if (q >= range.first && q <= range.last) return s.title;
  return {};
}

// Spells the ranges out in the file's order: 1-3 and 7-7 give 1, 2, 3, 7. DrawOrderBySections
// picks from this list by index.
std::vector<int> Section::Questions() const {
  std::vector<int> questions;
  for (const QuestionRange& range : ranges)
    for (int q = range.first; q <= range.last; ++q) questions.push_back(q);
  return questions;
}

OptionsReading ReadTestOptions(std::string_view bytes) {
  OptionsReading reading;
  // Put in before the file's lines are read, so the usual texts are pinned without being named,
  // and a pin line repeating one is told as already pinned.
  for (const char* usual : kUsualPinnedTexts) {
    reading.options.pinned.push_back(PinKey(usual));
    reading.options.pinnedTexts.emplace_back(usual);
  }
  if (bytes.size() > kMaxOptionsFileSize) {
    reading.mistakes.push_back({0, "файл больше " + std::to_string(kMaxOptionsFileSize) + " байт"});
    return reading;
  }
  bool utf8 = false;
  std::vector<OptionsMistake> encoding;
  const std::vector<std::string> lines = LinesOf(bytes, utf8, encoding);
  Reader reader(reading);
  std::size_t nextEncoding = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int line = static_cast<int>(i + 1);
    // Both lists go up by line, so one index is enough to walk them together. A line that is not
    // valid UTF-8 is not parsed, which spares a second, misleading mistake for it.
    if (nextEncoding < encoding.size() && encoding[nextEncoding].line == line) {
      reading.mistakes.push_back(encoding[nextEncoding++]);
      continue;
    }
    reader.Line(line, lines[i]);
  }
  reader.End();
  // End adds its mistakes last but with the line of the section's title, so they have to be moved
  // up for front() to be the first in the file. The stable sort keeps the order of two mistakes on
  // the same line.
  std::stable_sort(reading.mistakes.begin(), reading.mistakes.end(),
                   [](const OptionsMistake& a, const OptionsMistake& b) { return a.line < b.line; });
  return reading;
}

// Folds a text so that the options file and the bank can be compared despite case, line breaks and
// final dots. Runs of blanks become one space and leading ones vanish: " None  of these. " is
// joined to "None of these. ", loses its last space and dot, and is then case-folded. The CR that
// the bank keeps after each line disappears the same way.
std::string PinKey(std::string_view utf8) {
  std::string joined;
  for (const char c : utf8) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (!blank) joined += c;
    else if (!joined.empty() && joined.back() != ' ') joined += ' ';
  }
  while (!joined.empty() && (joined.back() == ' ' || joined.back() == '.')) joined.pop_back();
  return platform::FoldCase(joined);
}

std::string OptionsMistakeText(const OptionsMistake& mistake) {
  std::string text = kTestOptionsFileName;
  if (mistake.line > 0) text += ", строка " + std::to_string(mistake.line);
  return text + ": " + mistake.text;
}

std::string OptionsPathOf(const std::string& testPath) {
  const std::size_t slash = testPath.find_last_of('/');
  const std::size_t dot = testPath.rfind('.');
  // A dot counts only inside the file's name and not as its first character after a slash:
  // "a/Test.tst" gives "a/Test.opt", "a.b/Test" gives "a.b/Test.opt" and "a/.tst" gives
  // "a/.tst.opt".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? testPath.substr(0, dot) : testPath) + ".opt";
}

std::optional<TestOptions> ReadTestOptionsFile(const std::string& path) {
  const platform::FileContents file = platform::ReadRegularFile(path, kMaxOptionsFileSize);
  // A missing file is no error, just a test without options; a file that is there but cannot be
  // read must fail, or the test would run without its sections unnoticed.
  if (file.outcome == platform::FileContents::Missing) return std::nullopt;
  if (file.outcome != platform::FileContents::Read)
    throw platform::EInOutError(std::string(kTestOptionsFileName) + ": " + platform::WhyNotRead(file, kMaxOptionsFileSize));
  OptionsReading reading = ReadTestOptions(file.bytes);
  if (!reading.mistakes.empty()) throw platform::EInOutError(OptionsMistakeText(reading.mistakes.front()));
  // The move is written out because a member of a local object is not moved by return on its own;
  // without it the lists would be copied.
  return std::move(reading.options);
}

}  // namespace test_
