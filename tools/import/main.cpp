// kvarel-import: a learning system's question bank (Moodle XML, GIFT or Aiken)
// as a test the program runs, with a report of all it could not carry over.
#include <QFile>

#include <charconv>
#include <map>
#include <iostream>
#include <optional>
#include <string>

#include "aiken.h"
#include "fitting.h"
#include "gift.h"
#include "moodle_xml.h"
#include "pictures.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/regular_file.h"
#include "report.h"
#include "sealing.h"
#include "testdata/bank.h"
#include "testdata/pictures.h"
#include "testdata/sealed.h"
#include "writer.h"

namespace {

using namespace import;

// A bank with its pictures embedded; far above any real export.
constexpr std::uint64_t kMaxBankFileBytes = std::uint64_t{256} << 20;
// Highest number of minutes --time takes; its refusal text prints the same constant, so the two
// cannot drift apart.
constexpr int kMaxMinutes = 10000;

// The manual page is made from this text (packaging/help_to_man.py reads its
// layout), and the author's guide uses the same words.
const std::string kUsage =
    "kvarel-import - перенос вопросов из банка Moodle (XML, GIFT, Aiken) в тест Kvarel\n"
    "\n"
    "Использование: kvarel-import [ПАРАМЕТРЫ] БАНК ПАПКА\n"
    "\n"
    "Читает вопросы, выгруженные из системы обучения в формате Moodle XML, GIFT\n"
    "или Aiken, и записывает тест: ПАПКА/Test.tst в Windows-1251 с концами строк\n"
    "CR LF и рисунки вопросов в ПАПКА/image, а также рисунки оценок, если их там\n"
    "нет. Формат БАНКА узнаётся по содержимому. Если банк перемешивает ответы\n"
    "(<shuffleanswers> в Moodle XML) или заданы разделы, рядом пишется файл\n"
    "параметров ПАПКА/Test.opt.\n"
    "\n"
    "Переносятся вопросы с выбором одного ответа и вопросы «верно/неверно». Верный\n"
    "ответ получает балл 1, остальные 0. Вопросы других типов, с несколькими\n"
    "верными ответами, со штрафом за неверный ответ, с одним ответом или с числом\n"
    "ответов больше " + std::to_string(test_::kMaxAnswers) + " не переносятся. Слишком длинный текст сокращается,\n"
    "символы, которых нет в Windows-1251, заменяются на «?», у вопроса остаётся\n"
    "первый рисунок; отчёт называет каждый такой вопрос и причину.\n"
    "\n"
    "Параметры:\n"
    "  --format xml|gift|aiken  формат БАНКА, если его не узнать по содержимому\n"
    "  --intro ТЕКСТ            введение (иначе короткое: число вопросов и время)\n"
    "  --time МИНУТЫ            время на тест (иначе по минуте на вопрос)\n"
    "  --ask N                  сколько вопросов задать (иначе все)\n"
    "  --grades СПИСОК          пороги оценок 5, 4 и 3 в процентах от наибольшей\n"
    "                           суммы баллов (иначе \"5:85,4:70,3:50\")\n"
    "  --category ИМЯ           взять только вопросы категории ИМЯ\n"
    "  --first N                взять только первые N вопросов\n"
    "  --ask-per-category N     сделать из категорий банка разделы и задать из\n"
    "                           каждого по N вопросов (записывается Test.opt)\n"
    "  --ask-in КАТЕГОРИЯ=N     из раздела этой категории задать N вопросов;\n"
    "                           раздел без числа задаёт все свои вопросы\n"
    "  --force                  заменить Test.tst и Test.opt, если они уже есть\n"
    "                           в ПАПКЕ\n"
    "  --seal N                 записать вместо Test.tst и рисунков один\n"
    "                           запечатанный тест ПАПКА/Test.kvt, который\n"
    "                           открывают N паролей оператора (см. kvarel-seal);\n"
    "                           пароли спрашиваются, как в kvarel-seal\n"
    "  --help                   показать эту справку и выйти\n"
    "\n"
    "Код выхода:\n"
    "  0  тест записан, ничего не потеряно\n"
    "  1  тест записан с потерями: отчёт их перечисляет\n"
    "  2  ничего не записано: БАНК не прочесть, в нём нет подходящих вопросов\n"
    "     или их больше " + std::to_string(test_::kMaxQuestions) + ", Test.tst уже есть, параметры неверны\n";

// Gives back exit code 2, the one the help text lists for "nothing written", so a caller can print
// the message and leave main in one statement.
int Fail(const std::string& message) {
  std::cerr << "kvarel-import: " << message << '\n';
  return 2;
}

// The whole text must be one decimal number within low..high, both ends included. from_chars takes
// no leading blank or plus sign and reports overflow as an error, and the end check turns away
// trailing characters: "12" gives 12, while "12x", "" and "99999999999" give nothing.
std::optional<int> Number(const std::string& text, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
  return value;
}

// "\n" typed on the command line stands for a line break.
std::string LineBreaks(std::string text) {
  // The search looks for two characters, a backslash and an n, and puts one line break in their
  // place. Going on from at + 1 steps just past that break.
  for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
    text.replace(at, 2, "\n");
  return text;
}

// Reads the grade pictures from the program's Qt resources under :/grades/, paired with their
// names inside the picture folder. A step whose resource does not open is left out, so the list
// may be shorter than kMaxThresholds.
std::vector<std::pair<std::string, std::string>> GradePictures() {
  std::vector<std::pair<std::string, std::string>> pictures;
  for (int step = 1; step <= test_::kMaxThresholds; ++step) {
    const std::string path = test_::GradePicturePath(step);
    // GradePicturePath gives a path with the folder in front; cutting off the folder's length
    // leaves the name that both the resource lookup and the writers use.
    const std::string name = path.substr(test_::kPictureFolder.size());
    QFile file(QString::fromStdString(":/grades/" + name));
    if (file.open(QIODevice::ReadOnly)) pictures.push_back({name, file.readAll().toStdString()});
  }
  return pictures;
}

// Picks the reader for the bank. A format given on the command line wins; an empty one is guessed
// from the decoded text, and ImportError is thrown when no guess fits.
SourceBank ReadBank(const std::string& bytes, std::string format) {
  const std::string text = DecodeInput(bytes);
  if (format.empty()) {
    // The order of the guesses matters: a first visible character '<' means XML, then the Aiken
    // test runs, and a '{' anywhere settles for GIFT last. So an Aiken bank with a brace in some
    // question is still read as Aiken.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && text[first] == '<') format = "xml";
    else if (LooksLikeAiken(text)) format = "aiken";
    else if (text.find('{') != std::string::npos) format = "gift";
    else throw ImportError("формат банка не узнать по содержимому: укажите его параметром --format");
  }
  // The XML reader gets the raw bytes, not the decoded text, because an XML file may declare its
  // own encoding and the parser has to see the bytes that declaration speaks of.
  if (format == "xml") return ReadMoodleXml(bytes);
  if (format == "gift") return ReadGift(text);
  // What is left is "aiken": main lets through just the three format names, and the guess above
  // sets one of them or throws.
  return ReadAiken(text);
}

}  // namespace

// Runs in stages: the arguments are parsed, the input read, existing output checked, passwords
// asked, the bank parsed, then the questions fitted and written. The stages up to parsing end in
// exit code 2 on failure; after fitting, ExitCode derives the code from the result.
int main(int argc, char** argv) {
  Options options;
  std::string format;
  bool force = false;
  std::optional<int> seal;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    // An option that takes a value must be listed here, or its branch below gets an empty string
    // and the value is taken for a path.
    const bool valued = arg == "--format" || arg == "--intro" || arg == "--time" || arg == "--ask" ||
                        arg == "--grades" || arg == "--category" || arg == "--first" ||
                        arg == "--ask-per-category" || arg == "--ask-in" || arg == "--seal";
    if (valued && i + 1 >= argc) return Fail("после " + arg + " нужно значение.");
    // The next argument is consumed whatever it looks like, so "--intro -x" sets the introduction
    // to "-x" rather than reading -x as an option.
    const std::string value = valued ? argv[++i] : "";
    if (arg == "--format") {
      if (value != "xml" && value != "gift" && value != "aiken") return Fail("--format бывает xml, gift или aiken.");
      format = value;
    } else if (arg == "--intro") {
      options.intro = LineBreaks(value);
    } else if (arg == "--time") {
      options.minutes = Number(value, 1, kMaxMinutes);
      if (!options.minutes) return Fail("--time ждёт число минут от 1 до " + std::to_string(kMaxMinutes) + ".");
    } else if (arg == "--ask") {
      options.ask = Number(value, 1, test_::kMaxQuestions);
      if (!options.ask) return Fail("--ask ждёт число от 1 до " + std::to_string(test_::kMaxQuestions) + ".");
    } else if (arg == "--first") {
      options.first = Number(value, 1, test_::kMaxQuestions);
      if (!options.first) return Fail("--first ждёт число от 1 до " + std::to_string(test_::kMaxQuestions) + ".");
    } else if (arg == "--grades") {
      const auto percents = ParseGrades(value);
      if (!percents)
        return Fail("--grades ждёт пороги оценок 5, 4 и 3 по убыванию, в процентах: например, \"5:85,4:70,3:50\".");
      options.gradePercents = percents;
    } else if (arg == "--ask-per-category") {
      // Zero is accepted here and in --ask-in, unlike in --ask, where the least is 1.
      options.askPerCategory = Number(value, 0, test_::kMaxQuestions);
      if (!options.askPerCategory)
        return Fail("--ask-per-category ждёт число от 0 до " + std::to_string(test_::kMaxQuestions) + ".");
    } else if (arg == "--ask-in") {
      // The last '=' splits the value, so a category name may hold one itself: "A=B=3" asks 3
      // questions from "A=B". An empty name, as in "=3", is refused. When a category is given
      // twice, the later number replaces the earlier.
      const std::size_t equals = value.rfind('=');
      const std::optional<int> n =
          equals == std::string::npos ? std::nullopt : Number(value.substr(equals + 1), 0, test_::kMaxQuestions);
      if (!n || equals == 0) return Fail("--ask-in ждёт КАТЕГОРИЯ=N, где N от 0 до " + std::to_string(test_::kMaxQuestions) + ".");
      options.askIn[value.substr(0, equals)] = *n;
    } else if (arg == "--category") {
      options.category = value;
    } else if (arg == "--seal") {
      seal = Number(value, 1, test_::kMaxSealSlots);
      if (!seal) return Fail("--seal ждёт число паролей от 1 до " + std::to_string(test_::kMaxSealSlots) + ".");
    } else if (arg == "--force") {
      // Lifts the three checks for existing output files further down; it changes nothing else
      // here.
      force = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" is not caught by this branch and counts as a path.
      return Fail("неизвестный параметр " + arg + ". Справка: kvarel-import --help.");
    } else {
      paths.push_back(arg);
    }
  }
  // Checked after the loop, so the conflict is found in whatever order the options were typed.
  if (options.ask && (options.askPerCategory || !options.askIn.empty()))
    return Fail("--ask не бывает вместе с --ask-per-category и --ask-in: с разделами задают они.");
  if (paths.size() != 2) return Fail("нужны два имени: файл банка и папка теста. Справка: kvarel-import --help.");
  const std::string& input = paths[0];
  const std::string& folder = paths[1];

  // The same limit goes to the read and to WhyNotRead, so the message names the bound that was
  // really applied.
  const platform::FileContents contents = platform::ReadRegularFile(input, kMaxBankFileBytes);
  if (contents.outcome != platform::FileContents::Read)
    return Fail("не удаётся прочесть " + input + ": " + platform::WhyNotRead(contents, kMaxBankFileBytes) + ".");
  // Sealing writes no Test.tst, so an existing one is no obstacle then; Test.kvt has its own check
  // below.
  if (!force && !seal && TestFileExists(folder))
    return Fail("в папке " + folder + " уже есть Test.tst; чтобы заменить его, добавьте --force.");
  // Holds with and without --seal, because the sealed path writes its options file beside Test.kvt
  // too.
  if (!force && OptionsFileExists(folder))
    return Fail("в папке " + folder + " уже есть Test.opt; чтобы заменить его, добавьте --force.");
  if (!force && seal && SealedTestExists(folder))
    return Fail("в папке " + folder + " уже есть Test.kvt; чтобы заменить его, добавьте --force.");
  std::optional<std::vector<std::string>> passwords;
  // Asked after the checks for existing files, so a refused folder costs nobody the typing. No
  // passwords means exit code 2, and past this line passwords is set whenever seal is, which the
  // dereference at sealing relies on.
  if (seal && !(passwords = seal::ReadPasswords(*seal, "kvarel-import"))) return 2;
  SourceBank bank;
  try {
    // contents stays alive to the end of main, and the XML reader depends on that while it parses,
    // since it works on these bytes without copying them.
    bank = ReadBank(contents.bytes, format);
  } catch (const ImportError& e) {
    return Fail("не удаётся прочесть " + input + ": " + e.what() + ".");
  }
  // Each picture is written as soon as it is converted, one at a time; for a
  // sealed test, kept in memory until the test is sealed with it.
  std::map<std::string, std::string> kept;
  // FitTest calls this with a source picture and a file name stem. A picture with a problem is
  // neither written nor kept, yet it is still returned, so that the caller learns the reason.
  // Sealed pictures are keyed by their path in the test, the form the lookup below is asked for.
  const auto place = [&](const SourcePicture& picture, const std::string& stem) {
    PreparedPicture prepared = PreparePicture(picture, stem);
    if (prepared.problem.empty() && seal) kept[test_::QuestionPicturePath(prepared.fileName)] = prepared.bytes;
    else if (prepared.problem.empty()) WritePicture(folder, prepared);
    return prepared;
  };
  FittedTest test;
  try {
    test = FitTest(bank, options, place);
    if (test.refusal.empty() && seal) {
      // The grade pictures join the questions' pictures under the same kind of key, since a sealed
      // test carries them inside instead of in the image folder.
      for (const auto& [name, bytes] : GradePictures()) kept[test_::QuestionPicturePath(name)] = bytes;
      // An unknown name gives nothing rather than an empty picture, so the two cases stay apart.
      const auto lookup = [&kept](const std::string& name) -> std::optional<std::string> {
        const auto found = kept.find(name);
        return found == kept.end() ? std::nullopt : std::optional(found->second);
      };
      WriteOptionsFile(folder, test);
      // From the inside out: the test file's bytes are made in memory, the pictures they need are
      // gathered through lookup, the whole is sealed with the passwords, and only the sealed
      // result goes to disk.
      seal::WriteSealedTest(folder, test_::SealTest(seal::GatherPictures(TestFileBytes(test), lookup), *passwords));
    } else if (test.refusal.empty()) {
      WriteTest(folder, test, GradePictures());
    }
  } catch (const platform::Exception& e) {
    // Covers fitting as well as writing, because place may write a picture while FitTest is still
    // running.
    return Fail(platform::ErrorBoxText(e.what()));
  }
  // Reached on a refusal too: the test is not written then, and the report and exit code come from
  // the same FittedTest.
  std::cout << ImportReport(test, folder);
  return ExitCode(test);
}
