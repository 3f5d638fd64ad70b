/*
 * Groups the questions of a fitted test into sections by category, settles how many each section
 * asks, decides on shuffling and turns the result into the text of the options file.
 * OptionsFileBytes only reads what the other two public functions stored in the test, so they have
 * to run before it. Sections name questions by their one-based place in test.questions, so that
 * list must not be reordered or shortened afterwards.
 */
#include "sections.h"

#include <map>

#include "platform/runtime/codepage.h"
#include "testdata/bank.h"
#include "testdata/options.h"

namespace import {
namespace {

constexpr const char* kNoCategory = "Без категории";

// The first characters of a UTF-8 text.
std::string FirstCharacters(const std::string& utf8, std::size_t count) {
  std::size_t at = 0;
  // Continuation bytes are not counted, so the cut falls just before a lead byte and never splits
  // a character: with count 2, "Тест" is cut at byte 4.
  for (std::size_t n = 0; at < utf8.size(); ++at)
    if ((static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80 && n++ == count) break;
  return utf8.substr(0, at);
}

// A title the reader takes: within its length and told apart from the others
// regardless of letter case.
std::string TitleOf(const std::string& category, const std::vector<FittedSection>& sections) {
  // The four characters held back leave room for the suffix of a repeated title, a space and up to
  // three digits.
  const std::string base = FirstCharacters(category.empty() ? kNoCategory : category, test_::kMaxSectionTitle - 4);
  std::string title = base;
  for (int n = 2;; ++n) {
    bool taken = false;
    for (const FittedSection& s : sections) taken = taken || platform::FoldCase(s.title) == platform::FoldCase(title);
    if (!taken) return title;
    // The number goes after the base, not after the previous attempt, so a third "Sets" becomes
    // "Sets 3" and not "Sets 2 3".
    title = base + " " + std::to_string(n);
  }
}

std::string LastPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Joins runs of consecutive numbers: 1, 2, 3, 5, 7, 8 gives "1-3, 5, 7-8". The numbers must
// ascend, as they do when SectionsByCategory collects them.
std::string Ranges(const std::vector<int>& numbers) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size();) {
    std::size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    text += (text.empty() ? "" : ", ") + std::to_string(numbers[i]) + (j > i ? "-" + std::to_string(numbers[j]) : "");
    i = j + 1;
  }
  return text;
}

}  // namespace

void SectionsByCategory(FittedTest& test, const Options& options) {
  std::map<std::string, std::size_t> index;
  // Runs parallel to test.sections and keeps the full category of each section, which its title
  // may have shortened or numbered. This needs test.sections to be empty on entry.
  std::vector<std::string> categories;
  for (std::size_t q = 0; q < test.questions.size(); ++q) {
    const std::string& category = test.questions[q].category;
    // The size is the index the new section is about to get; for a category already met, emplace
    // changes nothing and yields the old index.
    auto [at, added] = index.emplace(category, test.sections.size());
    if (added) {
      test.sections.push_back({TitleOf(category, test.sections), {}, 0});
      categories.push_back(category);
    }
    test.sections[at->second].questions.push_back(static_cast<int>(q + 1));
  }
  std::map<std::string, bool> named;
  for (const auto& [name, ask] : options.askIn) named[name] = false;
  test.ask = 0;
  for (std::size_t i = 0; i < test.sections.size(); ++i) {
    FittedSection& section = test.sections[i];
    const int held = static_cast<int>(section.questions.size());
    std::optional<int> ask = options.askPerCategory;
    // The last matching entry wins over earlier ones and over askPerCategory. A bare last part can
    // match several categories: "Sets" fits both "Algebra/Sets" and "Logic/Sets".
    for (const auto& [name, n] : options.askIn)
      if (name == categories[i] || name == LastPart(categories[i]) || (name == kNoCategory && categories[i].empty())) {
        ask = n;
        named[name] = true;
      }
    section.ask = ask.value_or(held);
    // Asked for 10 of 7 questions, the section asks 7, and the entry in changed makes ExitCode
    // return 1.
    if (section.ask > held) {
      test.changed.push_back({"раздел «" + section.title + "»", "задать просили " + std::to_string(section.ask) +
                                                                    " вопросов, а в нём их " + std::to_string(held) +
                                                                    ": задаётся " + std::to_string(held)});
      section.ask = held;
    }
    test.ask += section.ask;
  }
  for (const auto& [name, found] : named)
    if (!found) test.warnings.push_back({"--ask-in", "в тесте нет вопросов категории «" + name + "»"});
}

void ShuffleAsTheBankSays(FittedTest& test) {
  int kept = 0;
  for (const FittedQuestion& q : test.questions) {
    test.shuffleAnswers = test.shuffleAnswers || q.shuffleAnswers.value_or(false);
    // Counts only an explicit false; a question with no setting compares unequal to false and is
    // left out.
    kept += q.shuffleAnswers == false;
  }
  if (test.shuffleAnswers && kept > 0)
    test.warnings.push_back({"ответы", "в банке у " + std::to_string(kept) +
                                           " вопросов порядок ответов постоянный, а в тесте ответы перемешиваются у "
                                           "всех, кроме закреплённых"});
}

std::string OptionsFileBytes(const FittedTest& test) {
  if (test.sections.empty() && !test.shuffleAnswers) return {};
  std::string out = "\xEF\xBB\xBF";
  const auto line = [&out](const std::string& text) { out += text + "\r\n"; };
  line(std::string("# Параметры теста ") + test_::kTestFileName + ", записаны kvarel-import");
  for (const FittedSection& s : test.sections) {
    line("раздел: " + s.title);
    line("вопросы: " + Ranges(s.questions));
    line("задать: " + std::to_string(s.ask));
  }
  if (test.shuffleAnswers) line("ответы: перемешать");
  return out;
}

}  // namespace import
