#include "gift.h"

#include <QString>

#include <optional>

#include "html_text.h"

namespace import {
namespace {

// Where `what` next stands in text from `from` on, not escaped by a backslash; npos when nowhere.
std::size_t FindUnescaped(std::string_view text, std::string_view what, std::size_t from = 0) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == '\\') {
      // Steps over the escaped character as well, so in "\{ {" the first brace is passed by and
      // the second is found.
      ++i;
    } else if (text.substr(i, what.size()) == what) {
      return i;
    }
  }
  return std::string_view::npos;
}

// Where any of the characters next stands, not escaped; npos when nowhere.
std::size_t FindUnescapedAny(std::string_view text, std::string_view characters, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == '\\') ++i;
    else if (characters.find(text[i]) != std::string_view::npos) return i;
  }
  return std::string_view::npos;
}

// "\~ \= \# \{ \} \: \\" stand for the characters themselves, "\n" for a line break.
std::string Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (std::string_view("~=#{}:\\").find(next) != std::string_view::npos) {
        out += next;
        ++i;
        continue;
      }
      if (next == 'n') {
        out += '\n';
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Moodle keeps the source's line breaks, Html reads them as blanks, and Plain skips the HTML
// reduction altogether.
enum class Format { Moodle, Html, Plain };

// "[html]" and the like in front of a text: its format, the text left after it; otherwise when it has none.
Format TakeFormat(std::string_view& text, Format otherwise) {
  text = text.substr(std::min(text.find_first_not_of(" \t\r\n"), text.size()));
  for (const auto& [marker, format] : {std::pair{"[html]", Format::Html}, std::pair{"[moodle]", Format::Moodle},
                                        std::pair{"[plain]", Format::Plain}, std::pair{"[markdown]", Format::Plain}}) {
    if (text.starts_with(marker)) {
      text.remove_prefix(std::string_view(marker).size());
      return format;
    }
  }
  return otherwise;
}

std::string Converted(std::string_view raw, Format format, std::vector<std::string>* pictures = nullptr) {
  const std::string text = Trimmed(Unescaped(raw));
  if (format == Format::Plain) return text;
  PlainText plain = HtmlToPlain(text, format == Format::Moodle);
  if (pictures) *pictures = plain.pictures;
  return plain.text;
}

// An answer or a feedback: its own format marker taken off, else in the question's format.
std::string ConvertedPart(std::string_view raw, Format questionFormat, std::vector<std::string>* pictures = nullptr) {
  const Format format = TakeFormat(raw, questionFormat);
  return Converted(raw, format, pictures);
}

void NoteDropped(SourceQuestion& question, const std::string& what) {
  // One entry per kind of loss, however many answers share it.
  for (const auto& known : question.dropped)
    if (known == what) return;
  question.dropped.push_back(what);
}

// Pairs to match: only right answers, each "=a -> b". An arrow among answers marked
// right and wrong is the answer's own text ("Файл -> Печать").
bool IsMatching(std::string_view block) {
  std::size_t at = FindUnescapedAny(block, "=~", 0);
  if (at == std::string_view::npos) return false;
  while (at != std::string_view::npos) {
    if (block[at] == '~') return false;
    const std::size_t next = FindUnescapedAny(block, "=~", at + 1);
    std::string_view pair = block.substr(at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
    pair = pair.substr(0, FindUnescaped(pair, "#"));
    if (FindUnescaped(pair, "->") == std::string_view::npos) return false;
    at = next;
  }
  return true;
}

// The answers of a multiple-choice block: "=right #feedback ~wrong ~%50%half".
void Answers(std::string_view block, Format format, SourceQuestion& question) {
  std::size_t at = FindUnescapedAny(block, "=~", 0);
  bool onlyRight = true;
  while (at != std::string_view::npos && at < block.size()) {
    const bool right = block[at] == '=';
    const std::size_t next = FindUnescapedAny(block, "=~", at + 1);
    std::string_view answer = block.substr(at + 1, next == std::string_view::npos ? std::string_view::npos
                                                                                  : next - at - 1);
    double fraction = right ? 100 : 0;
    const std::string_view trimmedAnswer = answer.substr(std::min(answer.find_first_not_of(" \t\n"), answer.size()));
    if (trimmedAnswer.starts_with("%")) {
      const std::size_t end = trimmedAnswer.find('%', 1);
      if (end != std::string_view::npos) {
        bool ok = false;
        const double weight = QString::fromUtf8(trimmedAnswer.substr(1, end - 1)).toDouble(&ok);
        if (ok) fraction = weight;
        answer = trimmedAnswer.substr(end + 1);
      }
    }
    const std::size_t feedback = FindUnescaped(answer, "#");
    if (feedback != std::string_view::npos) {
      if (!ConvertedPart(answer.substr(feedback + 1), format).empty()) NoteDropped(question, "отзывы к ответам");
      answer = answer.substr(0, feedback);
    }
    std::vector<std::string> pictures;
    question.answers.push_back({ConvertedPart(answer, format, &pictures), fraction});
    if (!pictures.empty()) NoteDropped(question, "рисунки в ответах");
    onlyRight = onlyRight && right;
    at = next;
  }
  if (question.answers.empty()) {
    question.whyUnsupported = "вопрос без вариантов ответа";
  } else if (onlyRight) {
    question.whyUnsupported = "вопрос с кратким ответом";
  } else {
    question.kind = SourceQuestion::MultipleChoice;
  }
}

SourceQuestion Question(std::string_view chunk, const std::string& category, int firstLine) {
  SourceQuestion question;
  question.category = category;
  const std::string whole = Trimmed(chunk);
  std::string_view head = whole;
  if (head.starts_with("::")) {
    const std::size_t end = FindUnescaped(head, "::", 2);
    if (end != std::string::npos) {
      question.name = Trimmed(Unescaped(head.substr(2, end - 2)));
      head.remove_prefix(end + 2);
    }
  }
  const Format format = TakeFormat(head, Format::Moodle);
  const std::size_t open = FindUnescaped(head, "{");
  const std::size_t close = open == std::string::npos ? std::string::npos : FindUnescaped(head, "}", open + 1);
  if (open != std::string::npos && close == std::string::npos) {
    question.text = Converted(head.substr(0, open), format, nullptr);
    question.kind = SourceQuestion::Broken;
    question.whyUnsupported = "ответы вопроса, начатого в строке " + std::to_string(firstLine) + ", не закрыты скобкой «}»";
    return question;
  }
  if (close == std::string::npos) {
    question.text = Converted(head, format, nullptr);
    question.whyUnsupported = "описание, а не вопрос";
    return question;
  }
  std::string text(head.substr(0, open));
  const std::string after = Trimmed(head.substr(close + 1));
  // A block inside the text stands for the missing word.
  if (!after.empty()) text = Trimmed(text) + " _____ " + after;
  std::vector<std::string> pictures;
  question.text = Converted(text, format, &pictures);
  for (const std::string& picture : pictures) question.pictures.push_back({picture, ""});

  std::string_view block = head.substr(open + 1, close - open - 1);
  const std::size_t general = FindUnescaped(block, "####");
  if (general != std::string_view::npos) {
    if (!ConvertedPart(block.substr(general + 4), format).empty()) NoteDropped(question, "общий отзыв к вопросу");
    block = block.substr(0, general);
  }
  const std::string inside = Trimmed(block);
  const std::string word = inside.substr(0, inside.find_first_of(" \t\n#"));
  const QString upper = QString::fromStdString(word).toUpper();
  if (inside.empty()) {
    question.whyUnsupported = "эссе";
  } else if (inside.starts_with("#")) {
    question.whyUnsupported = "вопрос с числовым ответом";
  } else if (upper == "T" || upper == "TRUE" || upper == "F" || upper == "FALSE") {
    question.kind = SourceQuestion::TrueFalse;
    question.trueIsRight = upper.startsWith('T');
    // "{T#for a wrong answer#for the right one}"
    for (std::size_t feedback = FindUnescaped(inside, "#"); feedback != std::string::npos;) {
      const std::size_t next = FindUnescaped(inside, "#", feedback + 1);
      const std::string_view part = std::string_view(inside).substr(
          feedback + 1, next == std::string::npos ? std::string::npos : next - feedback - 1);
      if (!ConvertedPart(part, format).empty()) NoteDropped(question, "отзывы к ответам");
      feedback = next;
    }
  } else if (IsMatching(inside)) {
    question.whyUnsupported = "вопрос на соответствие";
  } else {
    Answers(inside, format, question);
  }
  return question;
}

// A line that opens answers before it closes any: where a new question has begun.
bool OpensAnswers(std::string_view line) { return FindUnescaped(line, "{") < FindUnescaped(line, "}"); }

// A question's lines as they are read: it ends at a blank line, except inside
// its answers, where a blank line is a fault of the bank.
class Chunk {
 public:
  bool InAnswers() const { return open_; }
  bool Broken() const { return blankInAnswers_ > 0; }

  void Add(std::string_view line, int number) {
    if (text_.empty()) first_ = number;
    // Only the answers' own braces count: the first "{", then the first "}" after it.
    const std::size_t from = text_.size();
    text_ += line;
    text_ += '\n';
    const std::string_view added = std::string_view(text_).substr(from);
    if (!open_ && !closed_) {
      const std::size_t open = FindUnescaped(added, "{");
      if (open == std::string_view::npos) return;
      open_ = true;
      if (FindUnescaped(added, "}", open + 1) != std::string_view::npos) Close();
    } else if (open_ && FindUnescaped(added, "}") != std::string_view::npos) {
      Close();
    }
  }

  void BlankInAnswers(int number) {
    if (!Broken()) blankInAnswers_ = number;
  }

  std::optional<SourceQuestion> Take(const std::string& category) {
    std::optional<SourceQuestion> question;
    if (!Trimmed(text_).empty()) {
      question = Question(text_, category, first_);
      if (Broken()) {
        question->kind = SourceQuestion::Broken;
        question->answers.clear();
        question->whyUnsupported = "строка " + std::to_string(blankInAnswers_) +
                          ": пустая строка внутри ответов вопроса, начатого в строке " + std::to_string(first_);
      }
    }
    *this = Chunk();
    return question;
  }

 private:
  void Close() {
    open_ = false;
    closed_ = true;
  }

  std::string text_;
  int first_ = 0;
  bool open_ = false;
  bool closed_ = false;
  int blankInAnswers_ = 0;  // the line of the first blank line inside the answers, 0 when none
};

}  // namespace

SourceBank ReadGift(std::string_view text) {
  SourceBank bank;
  std::string category;
  Chunk chunk;
  const auto flush = [&] {
    if (auto question = chunk.Take(category)) bank.questions.push_back(std::move(*question));
  };
  int number = 0;
  std::size_t start = 0;
  // After the last line end there is no further line, not even an empty one.
  while (start < text.size()) {
    ++number;
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = Trimmed(text.substr(start, end - start));
    start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    if (line.starts_with("//")) continue;
    if (line.empty()) {
      if (chunk.InAnswers()) chunk.BlankInAnswers(number);
      else flush();
    } else if (line.starts_with("$CATEGORY:")) {
      flush();
      category = CategoryPath(line.substr(10));
    } else {
      // Answers broken by a blank line end where the next question opens its own.
      if (chunk.Broken() && chunk.InAnswers() && OpensAnswers(line)) flush();
      chunk.Add(line, number);
    }
  }
  flush();
  return bank;
}

}  // namespace import
