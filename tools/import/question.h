#pragma once
// A question as a learning system's bank holds it, before it is fitted to the
// test file: texts in UTF-8 with '\n' between lines, scores as the bank's
// fractions. Each reader fills these and nothing else.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace import {

struct SourcePicture {
  std::string name;   // as the bank names it, UTF-8
  std::string bytes;  // the file's bytes; empty when the bank names a picture it does not hold
};

struct SourceAnswer {
  std::string text;
  double fraction = 0;  // percent of the question's mark, as the bank gives it
};

struct SourceQuestion {
  // Broken: the bank writes the question wrongly, and whyUnsupported says how.
  enum Kind { MultipleChoice, TrueFalse, Unsupported, Broken };
  Kind kind = Unsupported;
  std::string name;
  std::string text;
  std::string category;  // "" when the bank gives none
  std::vector<SourceAnswer> answers;  // MultipleChoice
  // MultipleChoice: whether the bank shuffles its answers (Moodle's
  // <shuffleanswers>); nothing when it does not say.
  std::optional<bool> shuffleAnswers;
  bool trueIsRight = false;           // TrueFalse
  std::vector<SourcePicture> pictures;  // in the order the question shows them
  // What the bank holds that the test has no room for, in Russian
  // ("отзывы к ответам"); each becomes a line of the report.
  std::vector<std::string> dropped;
  std::string whyUnsupported;  // Unsupported: the kind of question; Broken: what is wrong; in Russian
};

struct SourceBank {
  std::vector<SourceQuestion> questions;
};

// A bank that cannot be read at all; the text says why, in Russian.
struct ImportError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The question as the report names it: its name, or else its first words.
std::string QuestionLabel(const SourceQuestion& question);
// A text's first words on one line, "…" after them when more follow.
std::string FirstWords(std::string_view text);

// The text without blanks and line breaks at its ends.
std::string Trimmed(std::string_view text);

// A bank's category path without the learning system's own top levels:
// "$course$/top/Физика/Механика" as "Физика/Механика".
std::string CategoryPath(std::string_view path);

// The input's text in UTF-8: a byte order mark is dropped, and bytes that are
// not UTF-8 are taken as Windows-1251, as a Russian editor saves them.
std::string DecodeInput(std::string_view bytes);

}  // namespace import
