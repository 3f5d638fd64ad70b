/*
 * Cuts GIFT text into question blocks and turns each block into a SourceQuestion. ReadGift gathers
 * trimmed lines until an empty line, a category line or the end of the text, then has Question
 * take the block apart: name, format marker, text, answer block. What stands inside the braces
 * decides the kind, and a list of choices goes on to Answers. Backslashes stay in place until the
 * pieces are cut; unescaping earlier would turn an escaped brace into a real one.
 */
#include "gift.h"

#include <QString>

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

// "\~ \= \# \{ \} \:" stand for the characters themselves, "\n" for a line break.
std::string Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (std::string_view("~=#{}:").find(next) != std::string_view::npos) {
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

std::string Converted(std::string_view raw, Format format, std::vector<std::string>* pictures = nullptr) {
  const std::string text = Trimmed(Unescaped(raw));
  if (format == Format::Plain) return text;
  PlainText plain = HtmlToPlain(text, format == Format::Moodle);
  if (pictures) *pictures = plain.pictures;
  return plain.text;
}

// "[html]" and the like in front of a text; the text after it.
Format TakeFormat(std::string& text) {
  text = Trimmed(text);
  for (const auto& [marker, format] : {std::pair{"[html]", Format::Html}, std::pair{"[moodle]", Format::Moodle},
                                        std::pair{"[plain]", Format::Plain}, std::pair{"[markdown]", Format::Plain}}) {
    if (text.starts_with(marker)) {
      text.erase(0, std::string_view(marker).size());
      return format;
    }
  }
  return Format::Moodle;
}

void NoteDropped(SourceQuestion& question, const std::string& what) {
  // One entry per kind of loss, however many answers share it.
  for (const auto& known : question.dropped)
    if (known == what) return;
  question.dropped.push_back(what);
}

// The answers of a multiple-choice block: "=right #feedback ~wrong ~%50%half".
void Answers(std::string_view block, Format format, SourceQuestion& question) {
  // Whatever stands before the first mark is passed over. The example above gives "right" with
  // 100, "wrong" with 0 and "half" with 50, and notes that feedback was dropped.
  std::size_t at = FindUnescapedAny(block, "=~", 0);
  // Stays true while no "~" turns up: a block of "=" answers alone lists accepted wordings, not
  // choices, and ends as unsupported.
  bool onlyRight = true;
  while (at != std::string_view::npos && at < block.size()) {
    const bool right = block[at] == '=';
    const std::size_t next = FindUnescapedAny(block, "=~", at + 1);
    std::string_view answer = block.substr(at + 1, next == std::string_view::npos ? std::string_view::npos
                                                                                  : next - at - 1);
    double fraction = right ? 100 : 0;
    // min turns npos into the size for an answer of blanks alone; substr would throw on npos.
    const std::string_view trimmedAnswer = answer.substr(std::min(answer.find_first_not_of(" \t\n"), answer.size()));
    if (trimmedAnswer.starts_with("%")) {
      const std::size_t end = trimmedAnswer.find('%', 1);
      if (end != std::string_view::npos) {
        bool ok = false;
        const double weight = QString::fromUtf8(trimmedAnswer.substr(1, end - 1)).toDouble(&ok);
        // A weight that does not parse leaves the 100 or 0 of the mark in force, though the
        // percent part is cut from the text either way.
        if (ok) fraction = weight;
        answer = trimmedAnswer.substr(end + 1);
      }
    }
    const std::size_t feedback = FindUnescaped(answer, "#");
    if (feedback != std::string_view::npos) {
      if (!Trimmed(answer.substr(feedback + 1)).empty()) NoteDropped(question, "отзывы к ответам");
      answer = answer.substr(0, feedback);
    }
    std::vector<std::string> pictures;
    question.answers.push_back({Converted(answer, format, &pictures), fraction});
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

SourceQuestion Question(std::string_view chunk, const std::string& category) {
  SourceQuestion question;
  question.category = category;
  std::string head = Trimmed(chunk);
  if (head.starts_with("::")) {
    const std::size_t end = FindUnescaped(head, "::", 2);
    if (end != std::string::npos) {
      question.name = Trimmed(Unescaped(std::string_view(head).substr(2, end - 2)));
      head.erase(0, end + 2);
    }
  }
  // Has to run before the braces are located: it shortens head, and offsets taken earlier would
  // point at the wrong characters.
  const Format format = TakeFormat(head);
  const std::size_t open = FindUnescaped(head, "{");
  const std::size_t close = open == std::string::npos ? std::string::npos : FindUnescaped(head, "}", open + 1);
  if (close == std::string::npos) {
    question.text = Converted(head, format, nullptr);
    question.whyUnsupported = "описание, а не вопрос";
    return question;
  }
  std::string text(head.substr(0, open));
  // Text after the block marks a gap: "The sky is {~red =blue} today." becomes "The sky is _____
  // today."
  const std::string after = Trimmed(std::string_view(head).substr(close + 1));
  // A block inside the text stands for the missing word.
  if (!after.empty()) text = Trimmed(text) + " _____ " + after;
  std::vector<std::string> pictures;
  question.text = Converted(text, format, &pictures);
  for (const std::string& picture : pictures) question.pictures.push_back({picture, ""});

  std::string_view block = std::string_view(head).substr(open + 1, close - open - 1);
  // The general feedback goes before the tests below, since its "####" would also match their
  // search for a single "#".
  const std::size_t general = FindUnescaped(block, "####");
  if (general != std::string_view::npos) {
    if (!Trimmed(block.substr(general + 4)).empty()) NoteDropped(question, "общий отзыв к вопросу");
    block = block.substr(0, general);
  }
  const std::string inside = Trimmed(block);
  // Ends the word at "#" too, so "TRUE#no#yes" is still read as TRUE.
  const std::string word = inside.substr(0, inside.find_first_of(" \t\n#"));
  const QString upper = QString::fromStdString(word).toUpper();
  if (inside.empty()) {
    question.whyUnsupported = "эссе";
  } else if (inside.starts_with("#")) {
    question.whyUnsupported = "вопрос с числовым ответом";
  } else if (upper == "T" || upper == "TRUE" || upper == "F" || upper == "FALSE") {
    question.kind = SourceQuestion::TrueFalse;
    question.trueIsRight = upper.startsWith('T');
    const std::size_t feedback = FindUnescaped(inside, "#");
    if (feedback != std::string::npos && !Trimmed(std::string_view(inside).substr(feedback + 1)).empty())
      NoteDropped(question, "отзывы к ответам");
  } else if (FindUnescaped(inside, "->") != std::string::npos) {
    question.whyUnsupported = "вопрос на соответствие";
  } else {
    Answers(inside, format, question);
  }
  return question;
}

}  // namespace

SourceBank ReadGift(std::string_view text) {
  SourceBank bank;
  std::string category;
  std::string chunk;
  // Uses category as it stands at the call, so a category line has to flush the finished block
  // before it sets the new path. A blank chunk, as repeated empty lines leave, adds no question.
  const auto flush = [&] {
    if (!Trimmed(chunk).empty()) bank.questions.push_back(Question(chunk, category));
    chunk.clear();
  };
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = Trimmed(text.substr(start, end - start));
    // CR LF counts as one break; taken as two it would show an empty line after each line and
    // split questions apart.
    start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    // Skipped without a flush, so a comment between two lines of a question does not cut it in
    // half.
    if (line.starts_with("//")) continue;
    if (line.empty()) {
      flush();
    } else if (line.starts_with("$CATEGORY:")) {
      flush();
      category = CategoryPath(line.substr(10));
    } else {
      chunk += line;
      chunk += '\n';
    }
  }
  flush();
  return bank;
}

}  // namespace import
