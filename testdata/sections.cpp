/*
 * Works out how many questions the sections ask and where they disagree with the test loaded, from
 * its arguments alone and without changing them.
 */
#include "testdata/sections.h"

#include <algorithm>
#include <string>

namespace test_ {

bool SectionAsksTooMany(const Section& section) {
  return section.ask > static_cast<int>(section.Questions().size());
}

// Held between 0 and the section's size: with 10 questions, an ask of 12 gives 10 and the unset -1
// gives 0.
int SectionAsks(const Section& section) {
  return std::min(std::max(section.ask, 0), static_cast<int>(section.Questions().size()));
}

int SectionsAskCount(const std::vector<Section>& sections) {
  int sum = 0;
  for (const Section& s : sections) sum += SectionAsks(s);
  return sum;
}

// Names the first missing question of a range: with 10 loaded, 8 to 15 reports 11 and 12 to 15
// reports 12.
std::vector<OptionsMistake> BankMistakes(const TestOptions& options, int loadedCount) {
  std::vector<OptionsMistake> mistakes;
  for (const Section& s : options.sections)
    for (const QuestionRange& range : s.ranges)
      if (range.last > loadedCount)
        mistakes.push_back({range.line, "вопроса " + std::to_string(std::max(range.first, loadedCount + 1)) +
                                            " в тесте нет: вопросов в нём всего " + std::to_string(loadedCount)});
  std::stable_sort(mistakes.begin(), mistakes.end(),
                   [](const OptionsMistake& a, const OptionsMistake& b) { return a.line < b.line; });
  return mistakes;
}

std::vector<int> QuestionsInNoSection(const TestOptions& options, int loadedCount) {
  std::vector<int> left;
  if (options.sections.empty()) return left;
  // Indexed by question number, so entry 0 stays unused; numbers beyond the test are left to
  // BankMistakes.
  std::vector<bool> held(static_cast<std::size_t>(std::max(loadedCount, 0)) + 1, false);
  for (const Section& s : options.sections)
    for (const int q : s.Questions())
      if (q <= loadedCount) held[static_cast<std::size_t>(q)] = true;
  for (int q = 1; q <= loadedCount; ++q)
    if (!held[static_cast<std::size_t>(q)]) left.push_back(q);
  return left;
}

}  // namespace test_
