#include "testdata/loader.h"

#include <string>

#include "platform/runtime/dialogs.h"
#include "platform/runtime/errors.h"
#include "testdata/answer_order.h"
#include "testdata/bank.h"
#include "testdata/draw.h"
#include "testdata/pictures.h"
#include "testdata/sections.h"

namespace test_ {
namespace {

using platform::TextFile;

constexpr char kCR = 13;

bool StartsWith(std::string_view line, char c) { return !line.empty() && line[0] == c; }

[[noreturn]] void Fail(const TextFile& F, int line, const std::string& what) {
  std::string text = "Строка " + std::to_string(line) + ": " + what;
  if (F.LfOnly())
    text += ". Строки в файле разделены только символами LF: сохраните его с концами строк CR LF";
  throw platform::EInOutError(text);
}

// A line that must exist: the end of the file before a block's closing marker is
// an error, or a loop waiting for that marker would never end.
std::string_view ReadBlockLine(TextFile& F, int& line, const std::string& missing) {
  line = F.LineNumber();
  if (F.AtEnd()) Fail(F, line, "файл кончился раньше, чем " + missing);
  return F.ReadLineView();
}

// Reads text lines up to the first line that starts with one of the two markers;
// returns that closing line.
std::string ReadText(TextFile& F, char marker1, char marker2, std::string& text,
                     const std::string& missing) {
  int line;
  for (;;) {
    const std::string_view next = ReadBlockLine(F, line, missing);
    if (StartsWith(next, marker1) || StartsWith(next, marker2)) return std::string(next);
    text += next;
    text += kCR;
  }
}

std::uint8_t ScoreOf(const std::string& closing) {
  return closing.size() > 1 && closing[1] >= '0' && closing[1] <= '9'
             ? static_cast<std::uint8_t>(closing[1] - '0')
             : 0;
}

void ReadIntroduction(TextFile& F) {
  // The introduction has no limit; reserving the rest of the file touches no
  // memory yet and spares a long text its copies while it grows.
  std::string text;
  text.reserve(F.Remaining());
  ReadText(F, '.', '.', text, "введение закрыто строкой «.»");
  IntroText = std::move(text);
}

void ReadGradeLimits(TextFile& F) {
  const std::string missing = "пороги оценок закрыты строкой «.»";
  int line;
  std::string_view next = ReadBlockLine(F, line, missing);
  for (int i = 1; !StartsWith(next, '.'); ++i) {
    if (i > kMaxThresholds)
      Fail(F, line, "порогов оценок больше " + std::to_string(kMaxThresholds));
    ThresholdTexts[i] = next;
    Thresholds[i] = F.ReadNumber();
    next = ReadBlockLine(F, line, missing);
  }
}

void ReadQuestion(TextFile& F, int q, LoadReport* report) {
  TQuestion& question = Questions[q];
  const std::string number = std::to_string(q);
  std::string text;
  const std::string closing =
      ReadText(F, '.', '\\', text, "текст вопроса " + number + " закрыт строкой «.» или «\\»");
  question.Text = text;
  if (report && text.size() > question.Text.capacity)
    report->cuts.push_back({LoadCut::QuestionText, q, 0, text});

  question.ImageFile = "";
  if (StartsWith(closing, '\\')) {
    const std::string path = QuestionPicturePath(std::string_view(closing).substr(1));
    question.ImageFile = path;
    if (report && path.size() > question.ImageFile.capacity)
      report->cuts.push_back({LoadCut::PictureName, q, 0, path});
  }

  int i = 1;
  for (;;) {
    if (i > kMaxAnswers)
      Fail(F, F.LineNumber(),
           "у вопроса " + number + " больше " + std::to_string(kMaxAnswers) + " ответов");
    std::string answer;
    const std::string end = ReadText(F, ',', '.', answer,
                                     "ответ " + std::to_string(i) + " вопроса " + number +
                                         " закрыт строкой «,» или «.»");
    question.Answers[i] = answer;
    if (report && answer.size() > question.Answers[i].capacity)
      report->cuts.push_back({LoadCut::AnswerText, q, i, answer});
    question.Scores[i] = ScoreOf(end);
    ++i;
    if (StartsWith(end, '.')) break;
  }
  question.AnswerCount = static_cast<std::uint8_t>(i - 1);
}

void ReadQuestions(TextFile& F, LoadReport* report) {
  int q = 1;
  // Trailing blank lines or spaces after the last question end the bank quietly.
  while (!F.AtEnd() && !F.OnlyBlanksLeft()) {
    if (q > kMaxQuestions)
      Fail(F, F.LineNumber(), "вопросов больше " + std::to_string(kMaxQuestions));
    ReadQuestion(F, q, report);
    ++q;
  }
  LoadedCount = static_cast<std::uint8_t>(q - 1);
}

// The options' own count check: once for all the sections that ask too many.
void MatchSections(const std::vector<Section>& sections) {
  for (const Section& section : sections)
    if (SectionAsksTooMany(section)) {
      platform::ShowMessage(kCountMismatchMessage);
      break;
    }
  AskCount = static_cast<std::uint8_t>(SectionsAskCount(sections));
}

}  // namespace

void LoadTest(TextFile& F, LoadReport* report, const TestOptions* options) {
  try {
    ReadIntroduction(F);
    ReadGradeLimits(F);
    F.ReadLine();
    TimeLimit = F.ReadNumber();
    F.ReadLine();
    AskCount = static_cast<std::uint8_t>(F.ReadNumber());
    F.ReadLine();
    ReadQuestions(F, report);
    if (options)
      if (const std::vector<OptionsMistake> mistakes = BankMistakes(*options, LoadedCount); !mistakes.empty())
        throw platform::EInOutError(OptionsMistakeText(mistakes.front()));
  } catch (...) {
    // A broken bank must not lead a run to a question that was never loaded.
    LoadedCount = 0;
    AskCount = 0;
    throw;
  }
  if (options && !options->sections.empty()) {
    MatchSections(options->sections);
    DrawOrderBySections(options->sections);
  } else {
    if (LoadedCount < AskCount) {
      platform::ShowMessage(kCountMismatchMessage);
      AskCount = LoadedCount;
    }
    DrawOrder();
  }
  if (options && options->shuffleAnswers) DrawAnswerOrders(options->pinned);
}

}  // namespace test_
