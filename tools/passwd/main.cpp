// kvarel-passwd: sets the operator passwords that Kvarel accepts.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/errors.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/operator_passwords.h"
#include "secret_input.h"

namespace {

// The manual page is made from this text (packaging/help_to_man.py reads its
// layout), and the operator's guide uses the same words.
void PrintUsage(std::ostream& out) {
  // The settings key, the default path and the highest count are inserted from the platform
  // constants, so the help follows them when they change.
  out << "kvarel-passwd - пароли оператора программы Kvarel\n"
         "\n"
         "Использование: kvarel-passwd [--file ФАЙЛ] [--count N] [--print | --check]\n"
         "\n"
         "Задаёт пароли оператора, которые принимает Kvarel. Спрашивает N новых\n"
         "паролей (по умолчанию один) и записывает их солёные хеши Argon2id\n"
         "в параметр "
      << platform::kOperatorPasswordsKey
      << " файла настроек. Сами пароли нигде не\n"
         "хранятся. Пока файла настроек нет, программа принимает встроенные пароли;\n"
         "их нужно заменить, запустив kvarel-passwd от имени администратора. Если\n"
         "файл есть, но его не прочесть, его может изменить не только root или\n"
         "в нём нет годного хеша, программа не примет ни одного пароля.\n"
         "\n"
         "Файл пишется заново целиком: сначала новый файл в той же папке, затем\n"
         "он заменяет старый. Права нового файла 0644, чтобы программа прочла его\n"
         "от имени студента, а недостающие папки создаются с правами 0755.\n"
         "Программа доверяет файлу, только если он и все папки над ним принадлежат\n"
         "root и писать в них не может никто другой. Символическую ссылку на месте\n"
         "файла kvarel-passwd не трогает.\n"
         "\n"
         "С терминала каждый пароль спрашивается дважды и не отображается на\n"
         "экране. Без терминала (в сценарии установки) каждая строка стандартного\n"
         "ввода - один пароль, без повтора; строк должно быть ровно N, а при\n"
         "лишних строках ничего не записывается.\n"
         "\n"
         "Параметры:\n"
         "  --file ФАЙЛ  файл настроек (по умолчанию "
      << platform::SystemSettingsFile()
      << ")\n"
         "  --count N    сколько паролей в списке, от 1 до "
      << platform::kMaxOperatorPasswords
      << "\n"
         "  --print      вывести хеши, по одному в строке, вместо записи в файл\n"
         "  --check      ничего не спрашивать, а прочесть файл так же, как программа,\n"
         "               и сказать, будут ли действовать пароли из него\n"
         "  --help       показать эту справку и выйти\n"
         "\n"
         "Код выхода:\n"
         "  0  пароли записаны (или выведены); с --check: пароли из файла действуют\n"
         "  1  ввод кончился раньше или в нём лишние строки, пароль пуст, две записи\n"
         "     не совпали или файл не записать; с --check: пароли из файла не действуют\n"
         "  2  параметры неверны\n";
}

struct Options {
  // Empty until --file is given; main then puts the system settings file here.
  std::string file;
  int count = 1;
  // Tells an explicit "--count 1" from the default of one, since --check refuses the former and
  // accepts the latter.
  bool countGiven = false;
  bool print = false;
  bool check = false;
};

// False after a usage error, which has been reported.
bool ParseArguments(int argc, char** argv, Options& options, bool& help) {
  // Options may come in any order, and a repeated one takes its last value. After --help the loop
  // goes on, so an unknown argument behind it is still a usage error.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--help") {
      help = true;
    } else if (arg == "--print") {
      options.print = true;
    } else if (arg == "--check") {
      options.check = true;
    } else if ((arg == "--file" || arg == "--count") && !hasValue) {
      // Tested before the two branches that take a value, so they can step to the next argument
      // without checking the end of argv.
      std::cerr << "kvarel-passwd: после " << arg << " нужно значение\n";
      return false;
    } else if (arg == "--file") {
      options.file = argv[++i];
    } else if (arg == "--count") {
      char* end = nullptr;
      const long count = std::strtol(argv[++i], &end, 10);
      // "12x" fails because parsing stops at the x, and an empty value because it gives 0. A
      // number too large for long comes back as the largest long and fails the upper limit, so the
      // cast to int below loses nothing.
      if (*end != '\0' || count < 1 || count > platform::kMaxOperatorPasswords) {
        std::cerr << "kvarel-passwd: --count ждёт число от 1 до " << platform::kMaxOperatorPasswords << '\n';
        return false;
      }
      options.count = static_cast<int>(count);
      options.countGiven = true;
    } else {
      std::cerr << "kvarel-passwd: неизвестный аргумент " << arg << " (см. --help)\n";
      return false;
    }
  }
  // Checked after the loop, so that the clash is found whichever option came first.
  if (options.check && (options.print || options.countGiven)) {
    std::cerr << "kvarel-passwd: --check не сочетается с --print и --count\n";
    return false;
  }
  return true;
}

// The new password; empty when refused (reported). A person types it twice,
// since a typing error unseen would lock the operator out; a script gives it once.
std::string ReadNewPassword(int number, int count, bool twice) {
  // The number appears only when several passwords are asked for: with a count of 3 the second
  // prompt and its error message carry " 2", with a count of 1 nothing is added.
  const std::string which = count > 1 ? " " + std::to_string(number) : "";
  const auto first = ReadSecret("Новый пароль оператора" + which + ": ");
  // No value means that the input ended, while an empty string is a line with nothing on it. Both
  // are refused, but with different messages. Since the caller sees a refusal as an empty result,
  // an empty password could not be passed on anyway.
  if (!first) {
    std::cerr << "kvarel-passwd: ввод кончился раньше пароля" << which << '\n';
    return {};
  }
  if (first->empty()) {
    std::cerr << "kvarel-passwd: пустой пароль не допускается\n";
    return {};
  }
  if (!twice) return *first;
  const auto again = ReadSecret("Повторите его: ");
  // Input that ends at the second prompt counts as a mismatch; that test comes first, so the
  // missing value is never dereferenced.
  if (!again || *again != *first) {
    std::cerr << "kvarel-passwd: два ввода не совпадают\n";
    return {};
  }
  return *first;
}

// Everyone may read the file: its folders let everyone through and the file
// lets everyone read. The program runs as the student, not as the file's owner.
bool ReadableByEveryone(const std::string& file) {
  namespace fs = std::filesystem;
  std::error_code error;
  // A relative name is made absolute, so that the walk below goes through every folder up to the
  // root and not just those the user typed.
  const fs::path path = fs::absolute(file, error);
  if (error || (fs::status(path, error).permissions() & fs::perms::others_read) == fs::perms::none) return false;
  // For /etc/kvarel/settings this looks at /etc/kvarel, /etc and /. One folder without search
  // permission for others is enough to keep the student out, whatever the mode of the file.
  for (fs::path folder = path.parent_path(); !folder.empty(); folder = folder.parent_path()) {
    if ((fs::status(folder, error).permissions() & fs::perms::others_exec) == fs::perms::none) return false;
    // The root is its own parent, so without this the loop would never end.
    if (folder == folder.parent_path()) break;
  }
  return true;
}

// Says whether the program will take its passwords from the file; the exit code.
int Check(const std::string& file) {
  const platform::OperatorPasswordSetting setting = platform::ReadOperatorPasswordSetting(file);
  // The built-in passwords do work in this case, yet the code is 1, because --check answers
  // whether those of the file are in force.
  if (setting.builtIn) {
    std::cout << "Файла " << file << " нет или в нём нет параметра " << platform::kOperatorPasswordsKey
              << ": программа примет встроенные пароли, одинаковые во всех копиях Kvarel. Задайте свои "
              << "командой kvarel-passwd.\n";
    return 1;
  }
  if (!setting.problem.empty()) {
    std::cout << "Пароли оператора не действуют: " << setting.problem << ". Программа не примет ни одного пароля.";
    // The advice on ownership is added only when the trouble is that others can change the file;
    // for other problems it would mislead.
    if (setting.changedByOthers) std::cout << ' ' << platform::kRootOnlySettingsAdvice << '.';
    std::cout << '\n';
    return 1;
  }
  // The setting was read with the rights of whoever started the tool. Root can read a file of mode
  // 0600, but the program running as the student cannot, so success so far does not prove that the
  // passwords will work.
  if (!ReadableByEveryone(file)) {
    std::cout << "Пароли оператора не действуют: файл " << file << " читает только его владелец, а программа "
              << "работает от имени студента. Запишите пароли заново командой kvarel-passwd.\n";
    return 1;
  }
  std::cout << "Пароли оператора из файла " << file << " действуют: записей в списке " << setting.entries
            << ", годных из них " << setting.usable << ".\n";
  // Some unusable entries do not make the check fail: with 5 entries of which 3 are usable, this
  // note is printed and the code is still 0.
  if (setting.usable < setting.entries)
    std::cout << "Остальные записи - не хеши kvarel-passwd или стоят после " << platform::kMaxOperatorPasswords
              << "-й: по ним пароль не примется.\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  bool help = false;
  // Code 2 is kept for wrong arguments; failures after this point return 1.
  if (!ParseArguments(argc, argv, options, help)) return 2;
  if (help) {
    PrintUsage(std::cout);
    return 0;
  }
  if (options.file.empty()) options.file = platform::SystemSettingsFile();
  // Returns before any prompt, so --check neither waits for input nor changes the file.
  if (options.check) return Check(options.file);

  // Settled once for the whole run: it decides both whether each password is typed twice and
  // whether surplus input is an error.
  const bool terminal = SecretsFromTerminal();
  std::vector<std::string> hashes;
  // Hashes are only gathered here and nothing is written until all passwords are accepted. If the
  // third of three is refused, the first two are dropped and the settings file stays as it was.
  for (int number = 1; number <= options.count; ++number) {
    const std::string password = ReadNewPassword(number, options.count, terminal);
    if (password.empty()) return 1;
    hashes.push_back(platform::HashPassword(password));
  }
  // A script that gives each password twice, as typed on a terminal, would
  // otherwise set its repeats as the next passwords.
  if (!terminal && InputLeft()) {
    // With a count of 2 and the lines a, a, b, b, the loop has taken a twice; the b still waiting
    // gives the mistake away before anything is written.
    std::cerr << "kvarel-passwd: на входе больше строк, чем паролей (" << options.count
              << "); без терминала каждый пароль даётся одной строкой, без повтора\n";
    return 1;
  }

  // Standard output carries the hashes alone, one to a line, while prompts and errors go to
  // standard error, so the output can be piped or redirected.
  if (options.print) {
    for (const std::string& hash : hashes) std::cout << hash << '\n';
    return 0;
  }
  try {
    platform::WriteOperatorPasswords(options.file, hashes);
  } catch (const platform::Exception& e) {
    std::cerr << "kvarel-passwd: " << e.what() << '\n';
    return 1;
  }
  // Goes to standard error like the prompts, which leaves standard output empty after a plain
  // write.
  std::cerr << "kvarel-passwd: паролей оператора записано: " << hashes.size() << ", файл " << options.file << '\n';
  return 0;
}
