// kvarel-passwd: sets the operator passwords that Kvarel accepts.
#include <cstdlib>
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
  out << "kvarel-passwd - пароли оператора программы Kvarel\n"
         "\n"
         "Использование: kvarel-passwd [--file ФАЙЛ] [--count N] [--print]\n"
         "\n"
         "Задаёт пароли оператора, которые принимает Kvarel. Спрашивает N новых\n"
         "паролей (по умолчанию один), каждый дважды, и записывает их солёные хеши\n"
         "Argon2id в параметр "
      << platform::OperatorPasswordsKey
      << " файла настроек. Сами пароли нигде не\n"
         "хранятся. Пока файла настроек нет, программа принимает встроенные пароли;\n"
         "их нужно заменить, запустив kvarel-passwd от имени администратора.\n"
         "\n"
         "С терминала пароли читаются без отображения на экране; иначе каждая\n"
         "строка стандартного ввода даёт одну запись.\n"
         "\n"
         "Параметры:\n"
         "  --file ФАЙЛ  файл настроек (по умолчанию "
      << platform::SystemSettingsFile()
      << ")\n"
         "  --count N    сколько паролей в списке, от 1 до "
      << platform::MaxOperatorPasswords
      << "\n"
         "  --print      вывести хеши, по одному в строке, вместо записи в файл\n"
         "  --help       показать эту справку и выйти\n"
         "\n"
         "Код выхода:\n"
         "  0  пароли записаны (или выведены)\n"
         "  1  ввод кончился, пароль пуст, две записи не совпали или файл не записать\n"
         "  2  параметры неверны\n";
}

struct Options {
  std::string file;
  int count = 1;
  bool print = false;
};

// False after a usage error, which has been reported.
bool ParseArguments(int argc, char** argv, Options& options, bool& help) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--help") {
      help = true;
    } else if (arg == "--print") {
      options.print = true;
    } else if ((arg == "--file" || arg == "--count") && !hasValue) {
      std::cerr << "kvarel-passwd: после " << arg << " нужно значение\n";
      return false;
    } else if (arg == "--file") {
      options.file = argv[++i];
    } else if (arg == "--count") {
      char* end = nullptr;
      const long count = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || count < 1 || count > platform::MaxOperatorPasswords) {
        std::cerr << "kvarel-passwd: --count ждёт число от 1 до " << platform::MaxOperatorPasswords << '\n';
        return false;
      }
      options.count = static_cast<int>(count);
    } else {
      std::cerr << "kvarel-passwd: неизвестный аргумент " << arg << " (см. --help)\n";
      return false;
    }
  }
  return true;
}

// The new password, given twice; empty when refused (reported).
std::string ReadNewPassword(int number, int count) {
  const std::string which = count > 1 ? " " + std::to_string(number) : "";
  const auto first = ReadSecret("Новый пароль оператора" + which + ": ");
  if (!first) {
    std::cerr << "kvarel-passwd: ввод кончился раньше пароля" << which << '\n';
    return {};
  }
  if (first->empty()) {
    std::cerr << "kvarel-passwd: пустой пароль не допускается\n";
    return {};
  }
  const auto again = ReadSecret("Повторите его: ");
  if (!again || *again != *first) {
    std::cerr << "kvarel-passwd: два ввода не совпадают\n";
    return {};
  }
  return *first;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  bool help = false;
  if (!ParseArguments(argc, argv, options, help)) return 2;
  if (help) {
    PrintUsage(std::cout);
    return 0;
  }
  if (options.file.empty()) options.file = platform::SystemSettingsFile();

  std::vector<std::string> hashes;
  for (int number = 1; number <= options.count; ++number) {
    const std::string password = ReadNewPassword(number, options.count);
    if (password.empty()) return 1;
    hashes.push_back(platform::HashPassword(password));
  }

  if (options.print) {
    for (const std::string& hash : hashes) std::cout << hash << '\n';
    return 0;
  }
  try {
    platform::WriteListSetting(options.file, platform::OperatorPasswordsKey, hashes);
  } catch (const platform::Exception& e) {
    std::cerr << "kvarel-passwd: " << e.what() << '\n';
    return 1;
  }
  std::cerr << "kvarel-passwd: паролей оператора записано: " << hashes.size() << ", файл " << options.file << '\n';
  return 0;
}
