/*
 * Reads the options file that lies beside a test, gathers its mistakes and describes its effect as
 * text, JSON or warnings. CheckOptionsFile needs only the number of loaded questions, while the
 * functions that give totals and sample draws read Questions, Order and AskCount from the global
 * bank. They are therefore right only after the test has been loaded again with these options.
 * Usable() guards the output that depends on that second load.
 */
#include "options_check.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

#include "platform/runtime/json_string.h"
#include "platform/runtime/regular_file.h"
#include "testdata/answer_order.h"
#include "testdata/bank.h"
#include "testdata/loader.h"
#include "testdata/sections.h"

using namespace test_;

namespace {

// Starting from 0 makes a question without answers worth nothing.
int BestOfQuestion(int q) {
  int best = 0;
  for (int i = 1; i <= Questions[q].AnswerCount; ++i) best = std::max<int>(best, Questions[q].Scores[i]);
  return best;
}

// The most that a draw of the given size can bring: the highest scores of the questions are sorted
// downwards and the first ones added. Best scores 1, 3, 2 with two asked give 3 + 2 = 5. Numbers
// outside the bank are skipped, and asking for more than there is just adds them all.
int BestOf(std::vector<int> questions, int ask) {
  std::vector<int> best;
  for (const int q : questions)
    if (q >= 1 && q <= LoadedCount) best.push_back(BestOfQuestion(q));
  std::sort(best.begin(), best.end(), std::greater<>());
  int sum = 0;
  for (int i = 0; i < ask && i < static_cast<int>(best.size()); ++i) sum += best[static_cast<std::size_t>(i)];
  return sum;
}

// "1-10, 12" as the file may have written it.
std::string RangesText(const Section& s) {
  std::string text;
  for (const QuestionRange& r : s.ranges)
    text += (text.empty() ? "" : ", ") + std::to_string(r.first) +
            (r.last > r.first ? "-" + std::to_string(r.last) : std::string());
  return text;
}

std::string Numbers(const std::vector<int>& numbers) {
  std::string text;
  for (const int n : numbers) text += (text.empty() ? "" : ", ") + std::to_string(n);
  return text;
}

std::string JsonNumbers(const std::vector<int>& numbers) {
  std::string text = "[";
  // The text already holds the opening bracket, so a size above 1 means a number has been written
  // and a comma is due.
  for (const int n : numbers) text += (text.size() > 1 ? "," : "") + std::to_string(n);
  return text + "]";
}

// The answer numbers in the order shown for one place in the draw. The position counts from 1 to
// AskCount and is not a question number; Order translates it.
std::vector<int> ShownAt(int position) {
  std::vector<int> shown;
  for (int slot = 1; slot <= Questions[Order[position]].AnswerCount; ++slot) shown.push_back(AnswerAt(position, slot));
  return shown;
}

}  // namespace

std::optional<OptionsCheck> CheckOptionsFile(const std::string& testPath, std::optional<int> loadedCount) {
  OptionsCheck check;
  check.path = OptionsPathOf(testPath);
  const platform::FileContents file = platform::ReadRegularFile(check.path, kMaxOptionsFileSize);
  // No file is a normal case and gives no result at all, unlike a file that exists but cannot be
  // read, which comes back with openError filled.
  if (file.outcome == platform::FileContents::Missing) return std::nullopt;
  if (file.outcome != platform::FileContents::Read) {
    check.openError = platform::WhyNotRead(file, kMaxOptionsFileSize);
    return check;
  }
  OptionsReading reading = ReadTestOptions(file.bytes);
  check.options = std::move(reading.options);
  check.mistakes = std::move(reading.mistakes);
  // Without a count, that is when the test did not load, only mistakes visible in the options file
  // itself are reported.
  if (loadedCount) {
    for (OptionsMistake& m : BankMistakes(check.options, *loadedCount)) check.mistakes.push_back(std::move(m));
    // Merges the two sources by line: 2 and 7 from reading and 4 from the bank check become 2, 4,
    // 7. A stable sort keeps reading mistakes first within one line, and CheckTestFile uses the
    // first mistake as its error.
    std::stable_sort(check.mistakes.begin(), check.mistakes.end(),
                     [](const OptionsMistake& a, const OptionsMistake& b) { return a.line < b.line; });
    check.inNoSection = QuestionsInNoSection(check.options, *loadedCount);
  }
  return check;
}

// Sections are drawn separately, so their maxima are added. If one asks 2 of questions worth 1, 1,
// 2 and another asks 1 worth 1, the total is 3 + 1 = 4. Otherwise the best AskCount questions of
// the whole bank count.
int HighestTotal(const std::optional<OptionsCheck>& options) {
  if (options && options->Usable() && !options->options.sections.empty()) {
    int sum = 0;
    for (const Section& s : options->options.sections) sum += BestOf(s.Questions(), SectionAsks(s));
    return sum;
  }
  std::vector<int> all;
  for (int q = 1; q <= LoadedCount; ++q) all.push_back(q);
  return BestOf(all, AskCount);
}

std::string OptionsText(const OptionsCheck& check, std::optional<unsigned> seed) {
  std::ostringstream out;
  out << "\nФайл параметров: " << std::filesystem::path(check.path).filename().string() << '\n';
  if (!check.openError.empty()) out << "  не читается: " << check.openError << '\n';
  for (const OptionsMistake& m : check.mistakes) out << "  Ошибка: " << OptionsMistakeText(m) << '\n';
  const TestOptions& o = check.options;
  if (o.sections.empty()) out << "Разделов нет: вопросы выбираются из всего теста.\n";
  for (std::size_t i = 0; i < o.sections.size(); ++i) {
    const Section& s = o.sections[i];
    out << "Раздел " << i + 1 << " «" << s.title << "»: вопросы " << (s.ranges.empty() ? "—" : RangesText(s)) << " (" << s.Questions().size()
        << "), задаётся " << SectionAsks(s);
    // Shows the number written in the file next to the one really asked when the section holds too
    // few questions.
    if (SectionAsksTooMany(s)) out << " (в файле " << s.ask << ")";
    out << '\n';
  }
  if (!check.inNoSection.empty()) out << "Не входят ни в один раздел и не задаются: " << Numbers(check.inNoSection) << '\n';
  out << "Ответы: " << (o.shuffleAnswers ? "перемешиваются" : "по порядку") << '\n';
  if (o.shuffleAnswers) {
    out << "Остаются на месте ответы:";
    for (std::size_t i = 0; i < o.pinnedTexts.size(); ++i) out << (i ? ", «" : " «") << o.pinnedTexts[i] << "»";
    out << '\n';
  }
  // The rest reads the draw from the bank, which reflects these options only when they were
  // usable.
  if (!check.Usable()) return out.str();
  out << "Наибольшая сумма баллов: " << HighestTotal(check) << '\n';
  out << "Пример выборки" << (seed ? " (--seed " + std::to_string(*seed) + ")" : std::string(" (задайте --seed N, чтобы повторить её)"))
      << ":\n";
  for (int k = 1; k <= AskCount; ++k) {
    const std::string title = SectionTitleOf(o, Order[k]);
    out << "  " << k << ". вопрос " << Order[k] << (title.empty() ? "" : " («" + title + "»)");
    if (o.shuffleAnswers) out << ", ответы в порядке " << Numbers(ShownAt(k));
    out << '\n';
  }
  return out.str();
}

// Here "ask" is the number written in the file and "asks" the number really drawn; they differ
// when a section asks for too many.
std::string OptionsJson(const OptionsCheck& check) {
  std::ostringstream out;
  out << "{\"path\":" << platform::JsonString(check.path) << ",\"openError\":"
      << (check.openError.empty() ? "null" : platform::JsonString(check.openError)) << ",\"mistakes\":[";
  for (std::size_t i = 0; i < check.mistakes.size(); ++i)
    out << (i ? "," : "") << "{\"line\":" << check.mistakes[i].line
        << ",\"text\":" << platform::JsonString(check.mistakes[i].text) << '}';
  out << "],\"sections\":[";
  const TestOptions& o = check.options;
  for (std::size_t i = 0; i < o.sections.size(); ++i) {
    const Section& s = o.sections[i];
    out << (i ? "," : "") << "{\"title\":" << platform::JsonString(s.title) << ",\"questions\":"
        << JsonNumbers(s.Questions()) << ",\"ask\":" << s.ask << ",\"asks\":" << SectionAsks(s) << '}';
  }
  out << "],\"inNoSection\":" << JsonNumbers(check.inNoSection)
      << ",\"shuffleAnswers\":" << (o.shuffleAnswers ? "true" : "false") << ",\"pinned\":[";
  for (std::size_t i = 0; i < o.pinnedTexts.size(); ++i) out << (i ? "," : "") << platform::JsonString(o.pinnedTexts[i]);
  out << "],\"highestTotal\":";
  // Null rather than 0, so an unusable options file is not mistaken for a test worth no points.
  if (check.Usable()) out << HighestTotal(check); else out << "null";
  out << ",\"answerOrders\":[";
  // One array per asked question, parallel to the draw order; the list stays empty when answers
  // are not shuffled.
  if (check.Usable() && o.shuffleAnswers)
    for (int k = 1; k <= AskCount; ++k) out << (k > 1 ? "," : "") << JsonNumbers(ShownAt(k));
  out << "]}";
  return out.str();
}

void WarnAboutOptions(const OptionsCheck& check, int askedInFile, std::vector<std::string>& warnings) {
  if (!check.Usable() || check.options.sections.empty()) return;
  // The count message is mentioned only for the first section that asks too many; later ones tell
  // just how many questions will be asked.
  bool told = false;
  for (const Section& s : check.options.sections)
    if (SectionAsksTooMany(s)) {
      warnings.push_back("Раздел «" + s.title + "» задаёт " + std::to_string(s.ask) + " вопросов, а в нём " +
                         std::to_string(s.Questions().size()) + ": программа " +
                         (told ? "" : std::string("покажет сообщение «") + kCountMismatchMessage + "» и ") +
                         "задаст из него " + std::to_string(s.Questions().size()));
      told = true;
    }
  if (!check.inNoSection.empty())
    warnings.push_back("Вопросы " + Numbers(check.inNoSection) + " не входят ни в один раздел: их не зададут");
  // The first number was saved before the load with options, and AskCount now comes from the
  // sections: 20 in the file against sections asking 5 and 7 is reported as 20 and 12.
  if (askedInFile != AskCount)
    warnings.push_back("Число вопросов в файле теста (" + std::to_string(askedInFile) +
                       ") не действует: разделы задают " + std::to_string(AskCount));
}
