#pragma once
// The test's options file beside the test file: sections to draw from and
// shuffled answers. The test file itself knows nothing of it; without the
// options file a test runs as it always has.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace test_ {

inline constexpr const char* kTestOptionsFileName = "Test.opt";

// Far above any real options file, so that a wrong file costs nothing.
inline constexpr std::size_t kMaxOptionsFileSize = 64 * 1024;
inline constexpr int kMaxSections = 50;
inline constexpr std::size_t kMaxSectionTitle = 100;  // characters
inline constexpr int kMaxPinnedTexts = 20;
inline constexpr std::size_t kMaxPinnedText = 200;  // characters, as an answer holds

// Answers that keep their place when the others are shuffled, whatever the
// file adds to them.
inline constexpr const char* kUsualPinnedTexts[] = {"Все перечисленные", "Ни один из ответов"};

// Question numbers first to last of the test file, from one line.
struct QuestionRange {
  int first;
  int last;
  int line;
};

struct Section {
  std::string title;  // UTF-8
  int line = 0;
  std::vector<QuestionRange> ranges;
  int ask = -1;  // -1 until the file says
  // The lines that said them, right or wrong; 0 while none has.
  int questionsLine = 0;
  int askLine = 0;
  // The section's questions in the order the file lists them.
  std::vector<int> Questions() const;
};

struct TestOptions {
  std::vector<Section> sections;  // in the file's order
  bool shuffleAnswers = false;
  // Folded as PinKey folds an answer: the usual ones, then the file's own.
  std::vector<std::string> pinned;
  std::vector<std::string> pinnedTexts;  // the same as written, for the author
};

// A mistake of the file, with its line (0 for the whole file).
struct OptionsMistake {
  int line;
  std::string text;
};

struct OptionsReading {
  TestOptions options;
  std::vector<OptionsMistake> mistakes;  // every one, in line order
};

// The options the bank was loaded with; nothing without an options file.
extern std::optional<TestOptions> LoadedOptions;

// The title of the section that holds question number q; empty when none does.
std::string SectionTitleOf(const std::optional<TestOptions>& options, int q);

// Reads the options file's bytes: Windows-1251, or UTF-8 (with a byte order
// mark, or without one when the bytes can only be UTF-8); lines end at CR, CR
// LF or LF. Every mistake is named; what is read around them is kept.
OptionsReading ReadTestOptions(std::string_view bytes);

// An answer's text (UTF-8) as pinned texts are compared: line breaks and runs
// of blanks as one blank, none at either end, no final full stop, letter case
// folded.
std::string PinKey(std::string_view utf8);

// A mistake as the program and the checker tell it: "Test.opt, строка 3: ...".
std::string OptionsMistakeText(const OptionsMistake& mistake);

// The options file of a test file: the same name with the extension "opt"
// (Test.tst has Test.opt).
std::string OptionsPathOf(const std::string& testPath);

// The options file at path: nothing when no file bears the name; EInOutError
// with the first mistake when it cannot be read or holds one, since a test run
// without the options its author wrote would be another test.
std::optional<TestOptions> ReadTestOptionsFile(const std::string& path);

}  // namespace test_
