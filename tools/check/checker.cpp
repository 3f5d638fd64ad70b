/*
 * Loads a test file through the program's own loader and turns what happens into warnings and a
 * text or JSON report. CheckTestFile reads the bytes, unseals them when a password is given, loads
 * the test alone, checks the options file beside it and, when that is usable, loads again with the
 * options applied. The warning helpers and both reports read questions, thresholds and counts from
 * the global bank of test_, not from CheckResult, so a report must be made after CheckTestFile and
 * before anything reloads the bank. Bank texts pass through AnsiToUtf8 on output, while warnings
 * and errors are already UTF-8.
 */
#include "checker.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iterator>
#include <sstream>

#include "picture_decoding.h"
#include "picture_lookup.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/json_string.h"
#include "platform/runtime/picture_formats.h"
#include "platform/runtime/regular_file.h"
#include "platform/runtime/textfile.h"
#include "testdata/bank.h"
#include "testdata/draw.h"
#include "testdata/loader.h"
#include "testdata/pictures.h"
#include "testdata/sealed.h"

using namespace test_;
using platform::AnsiToUtf8;

namespace {

// A text as one report line: line breaks shown as " / ".
std::string OneLine(const std::string& ansi) {
  // Trailing CRs are dropped before the replacement, so "a\rb\r" gives "a / b" with no separator
  // left dangling at the end.
  std::string text = AnsiToUtf8(ansi);
  while (!text.empty() && text.back() == '\r') text.pop_back();
  std::string out;
  // Going byte by byte is fine in UTF-8: no byte of a multi-byte character can equal CR.
  for (char c : text) out += c == '\r' ? std::string(" / ") : std::string(1, c);
  return out;
}

// Reports each text the loader had to shorten. The lengths come from the full text kept in the
// cut, because the bank holds only the shortened one.
void WarnAboutCuts(const LoadReport& report, std::vector<std::string>& warnings) {
  for (const LoadCut& cut : report.cuts) {
    const std::string q = std::to_string(cut.question);
    const std::string length = std::to_string(cut.full.size());
    switch (cut.kind) {
      case LoadCut::QuestionText:
        warnings.push_back("Текст вопроса " + q + " длиннее " + std::to_string(kQuestionTextCapacity) +
                           " символов (" + length + " с концами строк): останутся первые " +
                           std::to_string(kQuestionTextCapacity));
        break;
      case LoadCut::AnswerText:
        warnings.push_back("Ответ " + std::to_string(cut.answer) + " вопроса " + q + " длиннее " +
                           std::to_string(kAnswerTextCapacity) + " символов (" + length +
                           " с концами строк): останутся первые " + std::to_string(kAnswerTextCapacity));
        break;
      case LoadCut::PictureName: {
        const std::string stored = cut.full.substr(0, kImageFileCapacity);
        std::string text = "Имя рисунка вопроса " + q + " длиннее " + std::to_string(kPictureNameCapacity) +
                           " символов: «" +
                           AnsiToUtf8(cut.full) + "» сократится до «" + AnsiToUtf8(stored) + "»";
        // A cut that falls inside or before the extension changes it, and the format is chosen by
        // extension. For example, "x.jpeg" cut to "x.jp" no longer names the same format.
        if (platform::ExtensionOf(stored) != platform::ExtensionOf(cut.full))
          text += " и потеряет расширение, так что рисунок не будет показан";
        warnings.push_back(text);
        break;
      }
    }
  }
}

// What the probe found for a picture ("Рисунок вопроса 1 «image\x.bmp»") that exists.
void WarnAboutVerdict(const std::string& picture, const PictureVerdict& verdict, std::vector<std::string>& warnings) {
  // The caller must already know that the picture exists; a missing one has its own warning. A
  // picture that can be shown adds nothing.
  switch (verdict.kind) {
    case PictureVerdict::kShown:
      break;
    case PictureVerdict::kOutside:
      warnings.push_back(picture + " ведёт по символической ссылке за пределы папки теста: программа его не покажет");
      break;
    case PictureVerdict::kNotShown:
      warnings.push_back(picture + " программа не покажет: " + verdict.why);
      break;
  }
}

// Where the program finds the pictures: in the folder beside the test, or in
// the sealed test.
struct Pictures {
  std::string folder;
  // Not owned: points into the contents opened by CheckTestFile, which must outlive this object.
  // Null means the pictures are looked up in the folder.
  const SealedContents* sealed = nullptr;

  // Takes the path in Windows-1251, as the bank stores it, whereas Probe takes it in UTF-8. Mixing
  // them up breaks names with Russian letters.
  bool Exists(const std::string& windowsPath) const {
    return sealed ? sealed->Picture(AnsiToUtf8(windowsPath)) != nullptr : PictureExists(folder, windowsPath);
  }
  // Call only after Exists returned true for the same picture: the sealed branch dereferences the
  // lookup result without testing it.
  PictureVerdict Probe(const std::string& utf8Path) const {
    return sealed ? ProbePictureBytes(utf8Path, *sealed->Picture(utf8Path)) : ProbePicture(folder, utf8Path);
  }
};

// Checks the pictures of the loaded questions, then the one for each grade. The tests run from the
// name alone to the file itself, and the first that fails ends the chain, so one picture gets at
// most one warning.
void WarnAboutPictures(const Pictures& pictures, std::vector<std::string>& warnings) {
  for (int q = 1; q <= LoadedCount; ++q) {
    const std::string path = Questions[q].ImageFile.Str();
    if (path.empty()) continue;
    const std::string picture = "Рисунок вопроса " + std::to_string(q) + " «" + AnsiToUtf8(path) + "»";
    if (!platform::PictureFormatOfExtension(platform::ExtensionOf(path))) {
      warnings.push_back(picture + ": такой формат программа не читает (читает " + platform::PictureExtensionList() + ")");
    } else if (!PictureStaysInFolder(AnsiToUtf8(path))) {
      // Tested before the lookup, so a path leading out of the folder is reported as such and is
      // never searched for or opened.
      warnings.push_back(picture + " ведёт за пределы папки image (часть «..» или путь от корня): "
                                   "программа его не покажет");
    } else if (!pictures.Exists(path)) {
      warnings.push_back("Рисунок вопроса " + std::to_string(q) + " не найден: " + AnsiToUtf8(path));
    } else {
      WarnAboutVerdict(picture, pictures.Probe(AnsiToUtf8(path)), warnings);
    }
  }
  for (int step = 1; step <= kMaxThresholds; ++step) {
    const std::string grade = GradePicturePath(step);
    // The same string goes to Exists, which converts it from Windows-1251, and to Probe, which
    // does not. Both see one name as long as grade paths stay plain ASCII.
    if (!pictures.Exists(grade)) {
      warnings.push_back("Рисунок оценки не найден: " + grade);
    } else {
      WarnAboutVerdict("Рисунок оценки " + grade, pictures.Probe(grade), warnings);
    }
  }
}

void WarnAboutScores(std::vector<std::string>& warnings) {
  for (int q = 1; q <= LoadedCount; ++q) {
    const TQuestion& question = Questions[q];
    // Starts true for any question with answers, so a single answer counts as "all the same" and
    // gets its own wording below. A question without answers gives no warning.
    bool same = question.AnswerCount > 0;
    for (int i = 2; i <= question.AnswerCount; ++i) same = same && question.Scores[i] == question.Scores[1];
    const std::string score = std::to_string(question.Scores[1]);
    if (same)
      warnings.push_back("Вопрос " + std::to_string(q) + ": " +
                         (question.AnswerCount == 1 ? "ответ только один, и балл " + score
                                                    : "все ответы дают один балл, " + score) +
                         ", так что от выбора ответа ничего не зависит");
    // Independent of the check above: two answers scoring 2 and 2 give one warning about equal
    // scores and then one for each answer.
    for (int i = 1; i <= question.AnswerCount; ++i)
      if (Questions[q].Scores[i] > 1)
        warnings.push_back("Вопрос " + std::to_string(q) + ", ответ " + std::to_string(i) + ": балл " +
                           std::to_string(Questions[q].Scores[i]) +
                           " (верным программа называет только ответ с баллом 1, но к сумме прибавит весь балл)");
  }
}

}  // namespace

// A file that cannot be read also gives false. The caller then goes on without a password, and
// CheckTestFile reports why the reading failed.
bool IsSealedTestFile(const std::string& path) {
  const platform::FileContents contents = platform::ReadRegularFile(path, kMaxSealedFileBytes);
  return contents.outcome == platform::FileContents::Read && LooksSealed(contents.bytes);
}

CheckResult CheckTestFile(const std::string& path, std::optional<unsigned> seed,
                          const std::optional<std::string>& password) {
  CheckResult result;
  // Cleared before the first possible return, so a file that does not open leaves no questions of
  // an earlier test in the bank.
  ResetBank();
  // The presence of a password, not the content of the file, decides whether it is treated as
  // sealed and which size limit applies.
  const bool sealed = password.has_value();
  platform::FileContents contents =
      platform::ReadRegularFile(path, sealed ? kMaxSealedFileBytes : platform::kMaxTestFileSize);
  if (contents.outcome != platform::FileContents::Read) {
    result.openError = platform::WhyNotRead(contents, sealed ? kMaxSealedFileBytes : platform::kMaxTestFileSize);
    return result;
  }
  Pictures pictures{std::filesystem::path(path).parent_path().string()};
  std::optional<SealedContents> opened;
  if (sealed) {
    try {
      opened = OpenSealedTest(contents.bytes, *password);
    } catch (const platform::Exception& e) {
      result.openError = e.what();
      return result;
    }
    // From here on a sealed test is handled like a plain one: the bytes are the test inside it,
    // and only the picture lookup still differs.
    contents.bytes = opened->test;
    pictures.sealed = &*opened;
  }
  const std::string& bytes = contents.bytes;
  platform::TextFile file(bytes);

  // The number of questions the test file itself asks for; -1 means not captured yet.
  int askedInFile = -1;
  platform::DialogService recorder;
  // Stands in for the message box: the loader's message becomes a flag instead of a window.
  // AskCount is taken at the first message, while it still holds the number from the file. The
  // lambda refers to locals of this function.
  recorder.message = [&](const std::string&) {
    result.countMismatch = true;
    if (askedInFile < 0) askedInFile = AskCount;
  };
  const platform::DialogService previous = platform::SetDialogService(recorder);
  result.seed = seed;
  SetDrawSeed(seed);
  LoadReport report;
  try {
    LoadTest(file, &report);
    result.ok = true;
  } catch (const std::exception& e) {
    // A failed load does not end the check: the options file is still examined and the warnings
    // are still collected.
    result.error = e.what();
  }
  // No message came, so AskCount is still the file's own number. It has to be saved now, because
  // the second load can replace it with what the sections ask.
  if (askedInFile < 0) askedInFile = AskCount;
  // The test alone first: what the options may name is what it holds.
  result.options = CheckOptionsFile(path, result.ok ? std::optional<int>(LoadedCount) : std::nullopt);
  // With sections the file's own question count has no effect, so the general mismatch warning is
  // held back and WarnAboutOptions speaks instead.
  const bool bySections = result.ok && result.options && result.options->Usable() &&
                          !result.options->options.sections.empty();
  if (result.ok && result.options && result.options->Usable()) {
    ResetBank();
    // The flag from the first load concerns the test alone; only a message from the load with
    // options should count now.
    result.countMismatch = false;
    platform::TextFile again(bytes);
    // Receives the same cuts again and is dropped; warning from both reports would list every cut
    // twice.
    LoadReport cutsAgain;
    LoadTest(again, &cutsAgain, &result.options->options);
  } else if (result.options && result.ok) {
    // An options file that cannot be used fails the whole check even though the test loaded. The
    // mistakes are sorted by line, so the error names the topmost one. The bank keeps the test as
    // loaded without options.
    result.ok = false;
    result.error = result.options->openError.empty()
                       ? OptionsMistakeText(result.options->mistakes.front())
                       : std::string(kTestOptionsFileName) + ": " + result.options->openError;
  }
  SetDrawSeed(std::nullopt);
  platform::SetDialogService(previous);

  auto& warnings = result.warnings;
  if (file.LfOnly())
    warnings.push_back("Строки разделены только символами LF, и программа прочтёт файл как одну строку: "
                       "сохраните его с концами строк CR LF");
  if (platform::LooksLikeUtf8(bytes))
    warnings.push_back("Текст похож на UTF-8, а программа читает Windows-1251: русские буквы будут "
                       "искажены. Сохраните файл в кодировке Windows-1251");
  WarnAboutCuts(report, warnings);
  if (result.options) WarnAboutOptions(*result.options, askedInFile, warnings);
  // For example, a file asking for 20 questions and holding 15 has 20 saved in askedInFile and 15
  // in LoadedCount, and the warning names both.
  if (result.countMismatch && !bySections)
    warnings.push_back("Задать нужно " + std::to_string(askedInFile) + " вопросов, а в файле их " +
                       std::to_string(LoadedCount) + ": программа покажет сообщение «" +
                       kCountMismatchMessage + "» и задаст " + std::to_string(LoadedCount));
  WarnAboutPictures(pictures, warnings);
  WarnAboutScores(warnings);
  return result;
}

std::string TextReport(const CheckResult& result) {
  std::ostringstream out;
  out << "Введение:\n";
  std::istringstream intro(AnsiToUtf8(IntroText));
  // Splits at CR, and a final CR adds no empty line: "a\rb\r" prints two lines.
  for (std::string line; std::getline(intro, line, '\r');) out << "  " << line << '\n';
  out << "Пороги оценок:";
  for (int i = 1; i <= kMaxThresholds; ++i)
    out << (i > 1 ? "," : "") << ' ' << Thresholds[i] << " (" << OneLine(ThresholdTexts[i]) << ')';
  out << "\nВремя на тест (минут): " << TimeLimit << '\n';
  // The casts make the counts print as numbers whatever integer type the bank uses.
  out << "Задаётся вопросов: " << int(AskCount) << " из " << int(LoadedCount) << '\n';
  for (int q = 1; q <= LoadedCount; ++q) {
    const TQuestion& question = Questions[q];
    out << "\nВопрос " << q << ": " << OneLine(question.Text.Str()) << '\n';
    if (!question.ImageFile.Empty()) out << "  Рисунок: " << AnsiToUtf8(question.ImageFile.View()) << '\n';
    for (int i = 1; i <= question.AnswerCount; ++i)
      out << "  " << i << ") " << OneLine(question.Answers[i].Str()) << "  [балл " << int(question.Scores[i])
          << "]\n";
  }
  if (result.options) out << OptionsText(*result.options, result.seed);
  // Printed after the bank's content, so the author also sees what was loaded before the error.
  if (!result.ok) out << "\nОшибка: " << result.error << '\n';
  if (!result.warnings.empty()) {
    out << "\nПредупреждения:\n";
    for (const auto& w : result.warnings) out << "  - " << w << '\n';
  }
  out << '\n' << (result.ok ? "Тест загружается." : "Тест не загружается.") << '\n';
  return out.str();
}

std::string JsonReport(const CheckResult& result) {
  std::ostringstream out;
  out << "{\"ok\":" << (result.ok ? "true" : "false");
  // The error is null exactly when ok is true, so a consumer can test either field.
  out << ",\"error\":" << (result.ok ? "null" : platform::JsonString(result.error));
  out << ",\"intro\":" << platform::JsonString(AnsiToUtf8(IntroText));
  out << ",\"thresholds\":[";
  for (int i = 1; i <= kMaxThresholds; ++i) out << (i > 1 ? "," : "") << Thresholds[i];
  out << "],\"thresholdTexts\":[";
  for (int i = 1; i <= kMaxThresholds; ++i) out << (i > 1 ? "," : "") << platform::JsonString(AnsiToUtf8(ThresholdTexts[i]));
  out << "],\"timeLimit\":" << TimeLimit;
  out << ",\"askCount\":" << int(AskCount) << ",\"loadedCount\":" << int(LoadedCount);
  out << ",\"countMismatch\":" << (result.countMismatch ? "true" : "false");
  out << ",\"order\":[";
  // Question numbers in the order drawn, counted from 1; only the first AskCount entries belong to
  // the draw.
  for (int k = 1; k <= AskCount; ++k) out << (k > 1 ? "," : "") << Order[k];
  out << "],\"questions\":[";
  for (int q = 1; q <= LoadedCount; ++q) {
    const TQuestion& question = Questions[q];
    out << (q > 1 ? "," : "") << "{\"text\":" << platform::JsonString(AnsiToUtf8(question.Text.View()))
        << ",\"imageFile\":" << platform::JsonString(AnsiToUtf8(question.ImageFile.View())) << ",\"answers\":[";
    for (int i = 1; i <= question.AnswerCount; ++i)
      out << (i > 1 ? "," : "") << platform::JsonString(AnsiToUtf8(question.Answers[i].View()));
    out << "],\"scores\":[";
    for (int i = 1; i <= question.AnswerCount; ++i) out << (i > 1 ? "," : "") << int(question.Scores[i]);
    out << "]}";
  }
  out << ']';
  // Without an options file the key is left out altogether rather than set to null.
  if (result.options) out << ",\"options\":" << OptionsJson(*result.options);
  out << ",\"warnings\":[";
  for (std::size_t i = 0; i < result.warnings.size(); ++i)
    out << (i > 0 ? "," : "") << platform::JsonString(result.warnings[i]);
  out << "]}\n";
  return out.str();
}
