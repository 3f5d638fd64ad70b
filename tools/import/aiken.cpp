#include "aiken.h"

#include <QString>

#include <optional>

namespace import {
namespace {

// Latin and Cyrillic capitals that look alike, so that "ANSWER: В" typed in the
// other keyboard layout still names option "B".
constexpr std::pair<char16_t, char16_t> kLookAlike[] = {
    {u'A', u'А'}, {u'B', u'В'}, {u'C', u'С'}, {u'E', u'Е'}, {u'H', u'Н'}, {u'K', u'К'},
    {u'M', u'М'}, {u'O', u'О'}, {u'P', u'Р'}, {u'T', u'Т'}, {u'X', u'Х'},
};

char16_t LookAlike(char16_t letter) {
  for (const auto& [latin, cyrillic] : kLookAlike) {
    if (letter == latin) return cyrillic;
    if (letter == cyrillic) return latin;
  }
  return letter;
}

// Ё needs its own test: in Unicode it stands outside the run from А to Я.
bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'А' && c <= u'Я') || c == u'Ё'; }

struct Option {
  char16_t letter;
  std::string text;
};

// "A) text", "Б. text": the letter and the text.
std::optional<Option> OptionLine(const QString& line) {
  if (line.size() < 2 || !IsLetter(line[0].unicode()) || (line[1] != u')' && line[1] != u'.')) return std::nullopt;
  // The blank after the mark keeps initials out: "А.С. Пушкин" is text, "А. Пушкин" an option, and
  // a bare "A)" an option with empty text.
  if (line.size() > 2 && !line[2].isSpace()) return std::nullopt;
  return Option{line[0].unicode(), line.mid(2).trimmed().toStdString()};
}

// "ANSWER: B" or "ОТВЕТ: Б": the letter, 0 when the line names none; nothing when it is no such line.
std::optional<char16_t> AnswerLine(const QString& line) {
  for (const QString& word : {QStringLiteral("ANSWER"), QStringLiteral("ОТВЕТ")}) {
    if (!line.startsWith(word, Qt::CaseInsensitive)) continue;
    const QString rest = line.mid(word.size()).trimmed();
    if (!rest.startsWith(u':')) continue;
    const QString letter = rest.mid(1).trimmed();
    return letter.isEmpty() ? char16_t{0} : letter[0].toUpper().unicode();
  }
  return std::nullopt;
}

// "NUMBERING: 123": a setting some exports write, no part of a question.
bool SettingLine(const QString& line) {
  const qsizetype colon = line.indexOf(u':');
  if (colon < 2) return false;
  for (qsizetype i = 0; i < colon; ++i)
    if (!((line[i] >= u'A' && line[i] <= u'Z') || line[i] == u'_')) return false;
  return true;
}

std::vector<QString> Lines(std::string_view text) {
  std::vector<QString> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(QString::fromUtf8(text.substr(start, end - start)).trimmed());
    // "\r\n" counts as one line end; at the end of the text this steps past size() and ends the
    // loop.
    start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
  }
  return lines;
}

}  // namespace

bool LooksLikeAiken(std::string_view text) {
  bool option = false;
  for (const QString& line : Lines(text)) {
    // An answer line without a letter counts as well, since its optional holds 0 and is not empty.
    if (OptionLine(line)) option = true;
    else if (option && AnswerLine(line)) return true;
  }
  return false;
}

SourceBank ReadAiken(std::string_view text) {
  const std::vector<QString> lines = Lines(text);
  // For each line, the letter of the first option from it on before any
  // answer line, 0 when an answer line or the end comes first.
  std::vector<char16_t> nextLetter(lines.size() + 1, 0);
  for (std::size_t i = lines.size(); i-- > 0;) {
    if (const auto option = OptionLine(lines[i])) nextLetter[i] = option->letter;
    else if (!AnswerLine(lines[i])) nextLetter[i] = nextLetter[i + 1];
  }
  SourceBank bank;
  SourceQuestion question;
  std::vector<Option> options;
  std::size_t lastOption = 0;  // its line number
  const auto broken = [&](std::string why) {
    question.kind = SourceQuestion::Broken;
    question.whyUnsupported = std::move(why);
  };
  const auto dropLine = [](std::size_t at, const QString& line) {
    return "строка " + std::to_string(at + 1) + " «" + line.toStdString() + "»";
  };
  const auto finish = [&](std::optional<char16_t> answer) {
    if (options.empty()) {
      broken("нет вариантов ответа");
    } else if (!answer) {
      broken("после вариантов ответа нет строки «ANSWER: буква верного ответа» (последний вариант в строке " +
             std::to_string(lastOption) + ")");
    } else {
      int right = -1;
      for (std::size_t i = 0; i < options.size() && right < 0; ++i)
        if (options[i].letter == *answer) right = static_cast<int>(i);
      for (std::size_t i = 0; i < options.size() && right < 0; ++i)
        if (options[i].letter == LookAlike(*answer)) right = static_cast<int>(i);
      if (right < 0) {
        broken("буква в строке ANSWER не называет ни одного варианта");
      } else {
        question.kind = SourceQuestion::MultipleChoice;
        for (std::size_t i = 0; i < options.size(); ++i)
          question.answers.push_back({options[i].text, static_cast<int>(i) == right ? 100.0 : 0.0});
      }
    }
    bank.questions.push_back(std::move(question));
    question = {};
    options.clear();
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    if (line.isEmpty()) continue;
    if (const auto answer = AnswerLine(line); answer && !question.text.empty()) {
      finish(*answer ? answer : std::nullopt);
    } else if (const auto option = OptionLine(line); option && !question.text.empty()) {
      options.push_back(*option);
      lastOption = i + 1;
    } else if (!options.empty() && (nextLetter[i + 1] == options.front().letter ||
                                     LookAlike(nextLetter[i + 1]) == options.front().letter)) {
      // Options lettered afresh follow a text after options: the question had
      // no answer line, and this one begins the next question.
      finish(std::nullopt);
      question.text = line.toStdString();
    } else if (SettingLine(line) && options.empty() && question.text.empty() && !bank.questions.empty()) {
      // A setting after an answer line trails the question it ended, which
      // keeps the note even when the next question is left out.
      bank.questions.back().dropped.push_back(dropLine(i, line));
    } else if (!options.empty() || SettingLine(line)) {
      // Neither option, answer nor stem: an option is a single line.
      question.dropped.push_back(dropLine(i, line));
    } else {
      question.text += (question.text.empty() ? "" : "\n") + line.toStdString();
    }
  }
  if (!question.text.empty()) finish(std::nullopt);
  return bank;
}

}  // namespace import
