#pragma once
// The options file's sections against the test loaded.
#include <vector>

#include "testdata/options.h"

namespace test_ {

// A section that asks more than it holds asks all it has, as the whole test does.
bool SectionAsksTooMany(const Section& section);
int SectionAsks(const Section& section);
// The questions asked when the test has sections: the sum of what they ask.
int SectionsAskCount(const std::vector<Section>& sections);

// Questions the sections name that the test does not hold.
std::vector<OptionsMistake> BankMistakes(const TestOptions& options, int loadedCount);

// The test's questions that no section holds, so are never asked; none when
// there are no sections.
std::vector<int> QuestionsInNoSection(const TestOptions& options, int loadedCount);

}  // namespace test_
