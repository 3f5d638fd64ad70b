// kvarel-seal: seals a test folder's Test.tst and its pictures for the
// operator passwords, so that no one without one of them reads the answers.
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/errors.h"
#include "platform/runtime/operator_passwords.h"
#include "platform/runtime/regular_file.h"
#include "sealing.h"
#include "secret_input.h"
#include "testdata/bank.h"
#include "testdata/sealed.h"

namespace {

// The manual page is made from this text (packaging/help_to_man.py reads its
// layout), and the operator's guide uses the same words.
void PrintUsage(std::ostream& out) {
  // The sealed file's name and the upper limit of --count are streamed from the constants the code
  // itself uses, so those parts follow a change there. The default of one password is plain text
  // here and has to be kept in step with Options::count by hand.
  out << "kvarel-seal - запечатать тест программы Kvarel паролями оператора\n"
         "\n"
         "Использование: kvarel-seal [--count N | --check | --list] ПАПКА\n"
         "\n"
         "Читает Test.tst из ПАПКИ, рисунки, которые он называет, и рисунки оценок\n"
         "из папки image, спрашивает N паролей оператора (по умолчанию один) и\n"
         "записывает рядом файл "
      << test_::kSealedTestFileName
      << ": тест и рисунки, зашифрованные случайным ключом\n"
         "(XChaCha20-Poly1305), и этот ключ, зашифрованный для каждого пароля\n"
         "ключом Argon2id. Без пароля из файла не прочесть ни вопросов, ни баллов\n"
         "ответов, а изменённый или обрезанный файл программа не загрузит.\n"
         "\n"
         "Программа открывает запечатанный тест, когда в папке нет Test.tst:\n"
         "пароль оператора, принятый на первом экране, открывает и тест. После\n"
         "запечатывания уберите Test.tst и папку image из папки экзамена. Чтобы\n"
         "сменить пароли, запечатайте тест заново.\n"
         "\n"
         "С терминала каждый пароль спрашивается дважды и не отображается на\n"
         "экране. Без терминала каждая строка стандартного ввода - один пароль,\n"
         "без повтора; строк должно быть ровно N.\n"
         "\n"
         "Параметры:\n"
         "  --count N  сколько паролей открывают тест, от 1 до "
      << test_::kMaxSealSlots
      << "\n"
         "  --check    спросить пароль и сказать, открывает ли он "
      << test_::kSealedTestFileName
      << "\n"
         "  --list     спросить пароль и показать, что в файле: размеры теста\n"
         "             и рисунков, без их содержимого\n"
         "  --help     показать эту справку и выйти\n"
         "\n"
         "Код выхода:\n"
         "  0  тест запечатан; с --check и --list: пароль открывает тест\n"
         "  1  тест не прочесть, ввод кончился раньше, пароль пуст, две записи\n"
         "     не совпали или файл не записать; с --check и --list: пароль не\n"
         "     открывает тест или файл повреждён\n"
         "  2  параметры неверны\n";
}

// Seal is the state before any switch is read; Check and List both lead to Open, which splits them
// only after the password has opened the file.
enum class Mode { Seal, Check, List };

struct Options {
  Mode mode = Mode::Seal;
  int count = 1;
  // Tells an explicit "--count 1" from the default of 1, which count alone cannot do;
  // ParseArguments needs it to refuse --count beside --check or --list.
  bool countGiven = false;
  std::string folder;
};

// Returns false in every case so that ParseArguments can print and refuse in one statement; Open
// and main ignore the result and choose the exit code themselves.
bool Fail(const std::string& text) {
  std::cerr << "kvarel-seal: " << text << '\n';
  return false;
}

// Fills options from left to right and stops at the first bad argument, whose message is already
// printed when false comes back. What depends on several arguments together, such as --count with
// --check, is judged after the loop, so the order of switches does not matter there.
bool ParseArguments(int argc, char** argv, Options& options, bool& help) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      // The loop goes on after --help, so a wrong argument later on the line still ends in an
      // error instead of the help.
      help = true;
    } else if (arg == "--check" || arg == "--list") {
      if (options.mode != Mode::Seal) return Fail("--check и --list не сочетаются");
      options.mode = arg == "--check" ? Mode::Check : Mode::List;
    } else if (arg == "--count") {
      if (i + 1 == argc) return Fail("после --count нужно значение");
      char* end = nullptr;
      // The increment consumes the value, so it is not taken for the folder: with "--count 3
      // exam", i moves from 1 to 2 here, and the loop then goes on to "exam" at 3.
      const long count = std::strtol(argv[++i], &end, 10);
      // A leftover character refuses "3x", and an empty value gives 0, which is below 1. A number
      // too big for long comes back as LONG_MAX and fails the upper bound, so the narrowing to int
      // happens only after the range is known.
      if (*end != '\0' || count < 1 || count > test_::kMaxSealSlots)
        return Fail("--count ждёт число от 1 до " + std::to_string(test_::kMaxSealSlots));
      options.count = static_cast<int>(count);
      options.countGiven = true;
    } else if (!arg.empty() && arg[0] == '-') {
      // Anything else that starts with a dash is taken for a switch, so a folder named "-exam" has
      // to be given as "./-exam".
      return Fail("неизвестный аргумент " + std::string(arg) + " (см. --help)");
    } else if (!options.folder.empty()) {
      return Fail("нужна одна папка теста (см. --help)");
    } else {
      options.folder = arg;
    }
  }
  // Comes before the checks below so that --help needs no folder.
  if (help) return true;
  // An empty argument ("") is stored as an empty folder and so ends here too.
  if (options.folder.empty()) return Fail("нужна папка теста (см. --help)");
  if (options.mode != Mode::Seal && options.countGiven) return Fail("--count только для запечатывания");
  return true;
}

// Gathers first and asks afterwards, so an unreadable test is reported before the operator types
// anything. Nothing is written until every password has been accepted.
int Seal(const Options& options) {
  std::vector<std::string> missing;
  const test_::SealedContents contents = seal::GatherTest(options.folder, &missing);
  const auto passwords = seal::ReadPasswords(options.count, "kvarel-seal");
  // ReadPasswords has already said why, so only the exit code is left to give.
  if (!passwords) return 1;
  seal::WriteSealedTest(options.folder, test_::SealTest(contents, *passwords));
  std::cerr << "kvarel-seal: записан " << seal::SealedTestPath(options.folder) << ": тест и рисунков "
            << contents.pictures.size() << ", паролей " << passwords->size() << '\n';
  // Pictures that were not found are only a warning: the sealed file is already written and the
  // exit code stays 0.
  for (const std::string& name : missing)
    std::cerr << "kvarel-seal: рисунка " << name << " нет в папке: программа его не покажет\n";
  std::cerr << "kvarel-seal: уберите " << test_::kTestFileName << " и папку image из папки экзамена\n";
  return 0;
}

// Serves both --check and --list. The file is read before the password is asked, so a missing or
// oversized one is reported without a prompt. Both modes decrypt the contents, and --list then
// prints only names and sizes, with the answers left out.
int Open(const Options& options) {
  const std::string path = seal::SealedTestPath(options.folder);
  const platform::FileContents file = platform::ReadRegularFile(path, test_::kMaxSealedFileBytes);
  if (file.outcome != platform::FileContents::Read) {
    Fail("не прочесть " + path + ": " + platform::WhyNotRead(file, test_::kMaxSealedFileBytes));
    return 1;
  }
  const auto password = ReadSecret("Пароль оператора: ");
  if (!password) {
    Fail("ввод кончился раньше пароля");
    return 1;
  }
  // A password that does not open it, or damage, is said as every failure is.
  const test_::SealedContents contents = test_::OpenSealedTest(file.bytes, *password);
  if (options.mode == Mode::Check) {
    std::cout << "Пароль открывает " << path << ".\n";
    return 0;
  }
  // The slot count comes from the sealed bytes themselves and not from the opened contents, which
  // hold just the test and its pictures.
  const test_::SealedSummary summary = test_::ReadSealedSummary(file.bytes);
  std::cout << "Паролей: " << summary.slotCount << '\n'
            << test_::kTestFileName << ": " << contents.test.size() << " байт\n";
  for (const test_::SealedPicture& picture : contents.pictures)
    std::cout << picture.name << ": " << picture.bytes.size() << " байт\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  bool help = false;
  // Parsing stays outside the try block and has its own exit code, 2; failures of the work itself
  // give 1.
  if (!ParseArguments(argc, argv, options, help)) return 2;
  if (help) {
    PrintUsage(std::cout);
    return 0;
  }
  try {
    return options.mode == Mode::Seal ? Seal(options) : Open(options);
  } catch (const platform::Exception& e) {
    // Failures thrown as platform::Exception by GatherTest, for example, end here as one line on
    // standard error, in the same form as the argument errors.
    Fail(e.what());
    return 1;
  }
}
