/*
 * Fits a question bank into the limits of the test format and notes what was lost or altered on
 * the way. FitTest filters the bank by category, lets Judge rule on each remaining question,
 * refuses a bank that leaves none or too many, and hands the usable ones to a Fitter in test
 * order. Texts pass through fixed steps: split into lines, encoded, wrapped, guarded, measured and
 * cut; each step relies on the one before. The Fitter writes straight into the FittedTest and
 * collects lost characters until ReportLost names them, so a text's losses must be reported before
 * the next label begins. Times and grade limits come last, because they depend on the number of
 * questions asked.
 */
#include "fitting.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <map>
#include <set>

#include "platform/runtime/codepage.h"
#include "sections.h"
#include "run/results_text.h"
#include "testdata/bank.h"
#include "testdata/pictures.h"

namespace import {
namespace {

using test_::kAnswerTextCapacity;
using test_::kMaxAnswers;
using test_::kMaxQuestions;
using test_::kMaxThresholds;
using test_::kQuestionTextCapacity;

// The window shows a question's lines as they stand, each centred, and does
// not wrap them; nor the introduction's. Longer lines run over its edge.
constexpr std::size_t kQuestionLineWidth = 70;
// Lines longer than this are wrapped. The introduction as a whole has no capacity limit, as
// FitTest passes npos for it.
constexpr std::size_t kIntroLineWidth = 55;

// Highest grade first, in the same order as the limits that Thresholds returns.
constexpr const char* kGradeCaptions[kMaxThresholds] = {"Отлично", "Хорошо", "Удовлетворительно",
                                                       "Неудовлетворительно"};
constexpr const char* kRight = "Верно";
constexpr const char* kWrong = "Неверно";

// Russian plural of a count: 1 вопрос, 2 вопроса, 5 вопросов.
std::string Counted(int n, const char* one, const char* few, const char* many) {
  // The last digit picks the form, except for 11 to 14: 21 gives "one", 22 "few", but 112 leaves
  // tens at 12 and gives "many".
  const int tens = n % 100, units = n % 10;
  const char* word = (tens >= 11 && tens <= 14) ? many : units == 1 ? one : (units >= 2 && units <= 4) ? few : many;
  return std::to_string(n) + " " + word;
}

// Lines in Windows-1251 and the characters the code page lacks.
class Encoder {
 public:
  // Converts one code point at a time, so that each character without an equivalent can be named
  // in the report.
  std::string Line(const std::string& utf8) {
    std::string out;
    for (const char32_t cp : QString::fromStdString(utf8).toUcs4()) {
      // Must stand before the control character test, which would drop a tab (9) instead of
      // turning it into a blank.
      if (cp == '\t') {
        out += ' ';
        continue;
      }
      const std::string character = QString::fromUcs4(&cp, 1).toStdString();
      // A control character would break the file (26 ends it) and shows as nothing.
      if (cp < 32 || cp == 127) {
        lost_.insert("символ с кодом " + std::to_string(cp));
        continue;
      }
      const std::string ansi = platform::Utf8ToAnsi(character);
      // A "?" that did not come from a "?" marks a character the code page lacks. The "?" stays in
      // the text in its place.
      if (ansi == "?" && cp != '?') lost_.insert(character);
      out += ansi;
    }
    return out;
  }
  // "≥, ☺" or empty; then forgets them.
  std::string TakeLost() {
    std::string list;
    for (const auto& c : lost_) list += (list.empty() ? "" : ", ") + c;
    lost_.clear();
    return list;
  }

 private:
  // Grows over several calls of Line until TakeLost empties it. As a set it names a character
  // once, however often it was lost.
  std::set<std::string> lost_;
};

// Blanks at a line's ends go; inner empty lines stay as a blank, those at the text's ends go.
std::vector<std::string> SplitLines(const std::string& text) {
  // A text of blanks and line ends alone gives no lines at all, so callers that need at least one
  // must supply it.
  std::vector<std::string> lines;
  std::string line;
  const auto push = [&] {
    const std::size_t end = line.find_last_not_of(" \t");
    lines.push_back(end == std::string::npos ? "" : line.substr(0, end + 1));
    line.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      // CR LF is one line end; taken as two it would put an empty line after each line.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      push();
    } else {
      line += text[i];
    }
  }
  // The last line has no line end to push it. When the text does end in one, this adds an empty
  // line, which the next loop removes.
  push();
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  const auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return !l.empty(); });
  lines.erase(lines.begin(), first);
  return lines;
}

// Long lines broken between words, a word longer than the width where the width ends.
std::vector<std::string> Wrapped(const std::vector<std::string>& lines, std::size_t width) {
  std::vector<std::string> out;
  for (const std::string& whole : lines) {
    // A view of the rest: copying the rest at every cut would make one long line quadratic.
    std::string_view line = whole;
    // With a width of npos this loop never runs, and lines keep their length.
    while (line.size() > width) {
      // The search includes the position just past the width, so a word that ends exactly there
      // still fits: at width 5, "abcde fgh" becomes "abcde" and "fgh".
      std::size_t cut = line.rfind(' ', width);
      if (cut == std::string_view::npos || cut == 0) cut = width;
      out.emplace_back(line.substr(0, cut));
      const std::size_t next = line.find_first_not_of(' ', cut);
      line = next == std::string_view::npos ? std::string_view() : line.substr(next);
    }
    out.emplace_back(line);
  }
  return out;
}

// A line never opens with a marker character nor stands empty: a blank in front keeps it text.
void Guard(std::vector<std::string>& lines) {
  // Runs after wrapping, since a break can bring a marker character to the front of a line, and
  // before the length is taken, since the blank needs room too. A guarded line may thus be one
  // character over the wrap width. Cut relies on no line being empty afterwards.
  for (std::string& line : lines)
    if (line.empty() || line[0] == '.' || line[0] == '\\' || line[0] == ',') line.insert(0, " ");
}

std::size_t Length(const std::vector<std::string>& lines) {
  std::size_t length = 0;
  // The extra one is the line end; Cut counts the same way.
  for (const auto& line : lines) length += line.size() + 1;
  return length;
}

// Lines cut so that with a line end after each they fill at most capacity
// characters; the last one kept ends in "…" (a character of Windows-1251).
void Cut(std::vector<std::string>& lines, std::size_t capacity) {
  std::size_t used = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (used + lines[i].size() + 1 <= capacity) {
      used += lines[i].size() + 1;
      continue;
    }
    const std::size_t room = capacity - used;  // the line and its end need more
    // Two places are the least that hold "…" and the line end. With capacity 10 and the lines
    // "abcd" and "efghij", the first uses 5, leaving room for 5: three letters, "…" and the line
    // end, so "efg…".
    if (room >= 2) {
      lines[i] = lines[i].substr(0, room - 2) + '\x85';
      lines.resize(i + 1);
    } else {
      // No room even for "…" alone: the line goes, and the last character of the line before it
      // becomes the "…". That line has a character to replace because Guard has run.
      lines.resize(i);
      if (!lines.empty()) lines.back().back() = '\x85';
    }
    return;
  }
}

struct Verdict {
  // Empty when the question is kept; FitTest decides by this alone.
  std::string whyLeftOut;
  // Stays -1 for a true/false question, whose right answer the Fitter takes from trueIsRight.
  int right = -1;             // multiple choice: the answer that scores 1
  std::vector<int> partial;   // answers with part of the mark, which score 0
};

Verdict LeftOut(std::string why) { return {std::move(why), -1, {}}; }

// A fraction as the report shows it: "33,3 %".
std::string Percent(double fraction) {
  // Four significant digits: 33.33333 becomes "33,33 %" and 50 becomes "50 %".
  return QString::number(fraction, 'g', 4).replace(u'.', u',').toStdString() + " %";
}

Verdict Judge(const SourceQuestion& question) {
  if (question.kind == SourceQuestion::Unsupported)
    return LeftOut("такого типа вопросов в тесте нет: " + question.whyUnsupported);
  if (question.kind == SourceQuestion::Broken) return LeftOut(question.whyUnsupported);
  if (question.kind == SourceQuestion::TrueFalse) return {};
  const auto& answers = question.answers;
  if (answers.empty()) return LeftOut("нет вариантов ответа");
  if (answers.size() < 2) return LeftOut("вариант ответа один, а выбирать нужно хотя бы из двух");
  if (answers.size() > static_cast<std::size_t>(kMaxAnswers))
    return LeftOut(std::to_string(answers.size()) + " вариантов ответа, а в тесте у вопроса их может быть не больше " +
                   std::to_string(kMaxAnswers));
  // The comparison below is strict, so among equal fractions the first answer stays the candidate;
  // the tie is caught in the second loop.
  int right = 0;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (answers[i].fraction < 0)
      return LeftOut("за неверные ответы снимаются баллы, а в тесте неверный ответ даёт 0");
    if (answers[i].fraction > answers[right].fraction) right = static_cast<int>(i);
  }
  const double top = answers[right].fraction;
  // Negative fractions have already returned, so here the answers all carry 0.
  if (top <= 0) return LeftOut("ни один ответ не верен");
  Verdict verdict{"", right, {}};
  bool tied = false;
  // Fractions of 100 and 50 keep the question with the second answer as partial. 50 and 50 tie,
  // and 60 and 40 share a mark without a full answer, so both are left out. 90 with zeros beside
  // it is kept, since no other answer earns anything.
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (static_cast<int>(i) == right || answers[i].fraction <= 0) continue;
    tied = tied || answers[i].fraction == top;
    verdict.partial.push_back(static_cast<int>(i));
  }
  // Beside a fully right answer the others earn part of the mark; without
  // one, the mark is shared among several right answers.
  if (tied || (!verdict.partial.empty() && top < 100))
    return LeftOut("верных ответов несколько, а в тесте у вопроса один верный ответ");
  return verdict;
}

// Matches whole parts of a "/" path at any depth, with letter case: "Algebra" takes
// "Maths/Algebra/Roots" but not "Maths/Algebra2". The wanted name may itself span several parts.
bool InCategory(const std::string& category, const std::string& wanted) {
  if (category == wanted || category.starts_with(wanted + "/")) return true;
  return category.ends_with("/" + wanted) || category.find("/" + wanted + "/") != std::string::npos;
}

// Keeps references to the test and to the picture preparer, so both must outlive it. One encoder
// serves all texts, which lets a question's stem and answers share one note on lost characters.
class Fitter {
 public:
  Fitter(FittedTest& test, const PicturePreparer& prepare) : test_(test), prepare_(prepare) {}

  // Text lines as the format takes them; a cut or a lost character is reported under label.
  std::vector<std::string> Text(const std::string& text, std::size_t width, std::size_t capacity,
                                const std::string& label, const std::string& what) {
    std::vector<std::string> lines;
    // Splitting comes first because Line drops line ends as control characters. Encoding before
    // wrapping makes widths and capacities count Windows-1251 characters, one byte each, so no cut
    // can split a character.
    for (const std::string& line : SplitLines(text)) lines.push_back(encoder_.Line(line));
    lines = Wrapped(lines, width);
    Guard(lines);
    // Taken before the cut, so that the note can tell how long the text was, added blanks and line
    // ends included.
    const std::size_t length = Length(lines);
    if (length > capacity) {
      Cut(lines, capacity);
      test_.changed.push_back({label, what + " длиннее " + std::to_string(capacity) + " символов (" +
                                          std::to_string(length) + " с концами строк) и сокращён до " +
                                          std::to_string(capacity)});
    }
    return lines;
  }

  void ReportLost(const std::string& label) {
    const std::string lost = encoder_.TakeLost();
    if (!lost.empty())
      test_.changed.push_back({label, "символов нет в Windows-1251, они заменены на «?» или убраны: " + lost});
  }

  void Question(const SourceQuestion& source, const Verdict& verdict) {
    const std::string label = QuestionLabel(source);
    FittedQuestion question;
    // "q50.jpg" at the longest, well within what the test file keeps of a picture's name.
    static_assert(std::string_view("q50.jpg").size() <= test_::kPictureNameCapacity);
    // The number this question will have in the test, as it is appended at the end of this method:
    // the first gets "q1". Questions left out take no number.
    const std::string stem = "q" + std::to_string(test_.questions.size() + 1);
    // Set once a picture has been taken over, so when one fails the next is still tried.
    bool pictured = false;
    for (const SourcePicture& picture : source.pictures) {
      if (pictured) {
        test_.changed.push_back({label, "рисунок «" + picture.name + "» не перенесён: в тесте у вопроса один рисунок"});
        continue;
      }
      // A picture without bytes never reaches the preparer; it gets a ready-made problem and is
      // reported like any other failure.
      PreparedPicture prepared = picture.bytes.empty()
                                     ? PreparedPicture{"", "", "его нет в файле банка", ""}
                                     : prepare_(picture, stem);
      if (!prepared.problem.empty()) {
        test_.changed.push_back({label, "рисунок «" + picture.name + "» не перенесён: " + prepared.problem});
        continue;
      }
      // A loss, unlike a problem, leaves the picture in use and just adds a note.
      if (!prepared.loss.empty()) test_.changed.push_back({label, "рисунок «" + picture.name + "»: " + prepared.loss});
      question.picture = prepared.fileName;
      test_.pictures.push_back(prepared.fileName);
      pictured = true;
    }
    question.text = Text(source.text, kQuestionLineWidth, kQuestionTextCapacity, label, "текст вопроса");
    if (source.kind == SourceQuestion::TrueFalse) {
      question.answers = {{encoder_.Line(kRight)}, {encoder_.Line(kWrong)}};
      question.scores = {source.trueIsRight ? 1 : 0, source.trueIsRight ? 0 : 1};
    } else {
      for (std::size_t i = 0; i < source.answers.size(); ++i) {
        // Answers are not wrapped, but line breaks of their own are kept.
        question.answers.push_back(Text(source.answers[i].text, std::string::npos, kAnswerTextCapacity, label,
                                        "ответ " + std::to_string(i + 1)));
        // An empty answer gives no lines; a single blank keeps it in place, so that answers and
        // scores stay in step.
        if (question.answers.back().empty()) question.answers.back() = {" "};
        question.scores.push_back(static_cast<int>(i) == verdict.right ? 1 : 0);
      }
      for (const int i : verdict.partial)
        test_.changed.push_back({label, "ответ " + std::to_string(i + 1) + " «" + FirstWords(source.answers[i].text) +
                                            "» давал " + Percent(source.answers[i].fraction) +
                                            " оценки, а в тесте частичного балла нет: он даёт 0, балл 1 — у ответа " +
                                            std::to_string(verdict.right + 1)});
    }
    // Has to follow the stem and all answers, and to come before the next text, or the lost
    // characters would be reported under the wrong label.
    ReportLost(label);
    for (const std::string& dropped : source.dropped) test_.changed.push_back({label, "не перенесено: " + dropped});
    test_.questions.push_back(std::move(question));
  }

 private:
  FittedTest& test_;
  const PicturePreparer& prepare_;
  Encoder encoder_;
};

// The default limits, each below the one above it while a total of at least 1
// is left for it, so that as many grades as the score allows can be reached.
std::vector<int> DefaultThresholds(int maxScore) {
  std::vector<int> limits = Thresholds(kDefaultGradePercents, maxScore);
  // Works downwards, so each limit is compared with the one already lowered: 3, 3, 2, 0 becomes 3,
  // 2, 1, 0. The lowest limit is left alone, and none is lowered below 1: 1, 1, 1, 0 stays as it
  // is and some grades remain out of reach.
  for (std::size_t k = 1; k + 1 < limits.size(); ++k)
    if (limits[k] >= limits[k - 1] && limits[k - 1] > 1) limits[k] = limits[k - 1] - 1;
  return limits;
}

// The grades (5 to 2) no total from 0 to maxScore leads to, among the given
// number of upper grades and the lowest one, by the program's own rule.
std::vector<int> UnreachableGrades(const std::vector<int>& limits, int maxScore, std::size_t given) {
  platform::RangeArray<std::int32_t, 1, kMaxThresholds> thresholds;
  // The limits count from 0, the program's steps from 1.
  for (int step = 1; step <= kMaxThresholds; ++step) thresholds[step] = limits[step - 1];
  std::set<int> reached;
  for (int total = 0; total <= maxScore; ++total) reached.insert(test_::GradeStep(total, thresholds));
  std::vector<int> missing;
  // Grades between the given ones and the lowest are skipped, as they were left out on purpose.
  // Step 1 is grade 5, and each further step is one grade lower.
  for (int step = 1; step <= kMaxThresholds; ++step)
    if ((step <= static_cast<int>(given) || step == kMaxThresholds) && !reached.contains(step))
      missing.push_back(kMaxThresholds + 2 - step);
  return missing;
}

std::string DefaultIntro(int ask, int minutes) {
  return "Вам зададут " + Counted(ask, "вопрос", "вопроса", "вопросов") + ".\nВремя на весь тест — " +
         Counted(minutes, "минута", "минуты", "минут") + ".\nОтметьте один ответ на каждый вопрос и нажмите OK.";
}

}  // namespace

// "5:90,4:70" gives 90 and 70. An empty text or a trailing comma leaves an empty pair, which is
// refused, so a result holds at least one percent; Thresholds depends on that.
std::optional<std::vector<int>> ParseGrades(const std::string& text) {
  std::vector<int> percents;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string pair = text.substr(start, end - start);
    start = end + 1;
    // The grade is fixed by the position: 5 first, then 4, then 3, with no gaps. The lowest grade
    // has no percent, so a pair for it is refused.
    const int grade = kMaxThresholds + 1 - static_cast<int>(percents.size());
    if (pair.size() < 3 || pair[0] != '0' + grade || pair[1] != ':' || percents.size() == kMaxThresholds - 1)
      return std::nullopt;
    bool ok = false;
    const int percent = QString::fromStdString(pair.substr(2)).toInt(&ok);
    // The number conversion alone would accept "-0", hence the separate test for signs. Percents
    // may repeat but not rise: "5:70,4:80" is refused.
    if (!ok || percent < 0 || percent > 100 || pair[2] == '+' || pair[2] == '-' ||
        (!percents.empty() && percent > percents.back()))
      return std::nullopt;
    percents.push_back(percent);
  }
  return percents;
}

// percents must hold at least one value, since the filling below copies the last limit.
std::vector<int> Thresholds(const std::vector<int>& percents, int maxScore) {
  std::vector<int> limits;
  // Rounds up, so that the limit is never below the percentage: 85 % of 7 is 5.95, and (595 + 99)
  // / 100 gives 6.
  for (int percent : percents) limits.push_back((percent * maxScore + 99) / 100);
  // A grade not given is never shown: its limit is the one above it.
  while (limits.size() < kMaxThresholds - 1) limits.push_back(limits.back());
  // The lowest grade takes whatever total is left, down to 0.
  limits.push_back(0);
  return limits;
}

FittedTest FitTest(const SourceBank& bank, const Options& options, const PicturePreparer& prepare) {
  FittedTest test;
  test.inBank = static_cast<int>(bank.questions.size());
  // The pointers lead into the caller's bank, which must stay unchanged until the questions are
  // fitted.
  std::vector<std::pair<const SourceQuestion*, Verdict>> usable;
  std::map<std::string, int> categories;
  for (const SourceQuestion& question : bank.questions) {
    // Tested before Judge, so the list of questions left out names none from other categories.
    if (options.category && !InCategory(question.category, *options.category)) {
      ++test.notChosen;
      continue;
    }
    Verdict verdict = Judge(question);
    if (!verdict.whyLeftOut.empty()) {
      test.leftOut.push_back({QuestionLabel(question), verdict.whyLeftOut});
      continue;
    }
    usable.push_back({&question, verdict});
    ++categories[question.category];
  }
  // Counts usable questions, not those of the bank: with a limit of 10, ten are taken even if some
  // before them were left out, as long as the bank has enough.
  if (options.first && static_cast<int>(usable.size()) > *options.first) {
    test.notChosen += static_cast<int>(usable.size()) - *options.first;
    usable.resize(*options.first);
  }
  if (usable.empty()) {
    // The category is blamed when it excluded the whole bank; if some of its questions were found
    // but none could be used, the general message is given.
    test.refusal = options.category && test.notChosen == test.inBank
                       ? "В банке нет вопросов категории «" + *options.category + "»."
                       : "В банке нет ни одного вопроса, который можно перенести в тест.";
    return test;
  }
  // Refuses before any question is fitted, so no picture has been prepared by then.
  if (usable.size() > static_cast<std::size_t>(kMaxQuestions)) {
    std::string list;
    for (const auto& [name, count] : categories)
      list += (list.empty() ? "" : ", ") + (name.empty() ? std::string("без категории") : "«" + name + "»") + " — " +
              std::to_string(count);
    test.refusal = "В банке " + Counted(static_cast<int>(usable.size()), "вопрос", "вопроса", "вопросов") +
                   ", которые можно перенести, а в тесте их может быть не больше " + std::to_string(kMaxQuestions) +
                   ". Выберите часть: --category ИМЯ берёт вопросы одной категории (" + list +
                   "), --first N — первые N вопросов.";
    return test;
  }

  Fitter fitter(test, prepare);
  for (const auto& [question, verdict] : usable) {
    fitter.Question(*question, verdict);
    // Question appends exactly one entry per call, so the last one belongs to this source.
    test.questions.back().category = question->category;
    test.questions.back().shuffleAnswers = question->shuffleAnswers;
  }
  const int count = static_cast<int>(test.questions.size());
  test.ask = options.ask.value_or(count);
  if (test.ask > count) {
    test.changed.push_back({"тест", "задать просили " + std::to_string(test.ask) + " вопросов, а в тесте их " +
                                        std::to_string(count) + ": задаётся " + std::to_string(count)});
    test.ask = count;
  }
  if (options.askPerCategory || !options.askIn.empty()) SectionsByCategory(test, options);
  ShuffleAsTheBankSays(test);
  // One minute per question unless told otherwise. This, the introduction and the limits use the
  // number asked as it stands after the reduction above.
  test.minutes = options.minutes.value_or(test.ask);
  test.intro = fitter.Text(options.intro.value_or(DefaultIntro(test.ask, test.minutes)), kIntroLineWidth,
                           std::string::npos, "введение", "текст");
  fitter.ReportLost("введение");
  if (test.intro.empty()) test.intro = {" "};
  Encoder encoder;
  for (const char* caption : kGradeCaptions) test.gradeCaptions.push_back(encoder.Line(caption));
  // A question scores at most 1, so the number asked is also the highest total. Percents given by
  // the user are applied as they are; the default ones are also spread apart.
  test.thresholds = options.gradePercents ? Thresholds(*options.gradePercents, test.ask) : DefaultThresholds(test.ask);
  const std::vector<int> missing = UnreachableGrades(
      test.thresholds, test.ask, options.gradePercents ? options.gradePercents->size() : kMaxThresholds - 1);
  if (!missing.empty()) {
    std::string grades;
    // Joins 5, 4 and 2 as "5, 4 и 2".
    for (std::size_t i = 0; i < missing.size(); ++i)
      grades += (i == 0 ? "" : i + 1 == missing.size() ? " и " : ", ") + std::to_string(missing[i]);
    // The advice of 3 questions follows from the limits: four different ones, the lowest 0, need
    // at least 3, 2, 1 and 0.
    test.warnings.push_back(
        {"пороги оценок", "при " + Counted(test.ask, "вопросе", "вопросах", "вопросах") +
                              (missing.size() == 1 ? " оценку " : " оценки ") + grades +
                              " не получить ни при какой сумме баллов" +
                              (options.gradePercents ? "" : ": чтобы различались все четыре оценки, задайте хотя бы 3 вопроса")});
  }
  return test;
}

}  // namespace import
