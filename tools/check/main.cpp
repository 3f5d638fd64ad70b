// kvarel-check: loads a test file with the program's own loader and tells its
// author what the program will show and what may go wrong.
#include <iostream>
#include <optional>
#include <string>

#include "checker.h"

namespace {

// The manual page is made from this text (packaging/help_to_man.py reads its
// layout), and the author's guide uses the same words.
const char* const kUsage =
    "kvarel-check - проверка файла теста Kvarel перед экзаменом\n"
    "\n"
    "Использование: kvarel-check [--json] [--seed N] ФАЙЛ\n"
    "\n"
    "Загружает тест так же, как программа Kvarel, и показывает, что увидит\n"
    "студент: введение, пороги оценок, время на тест, сколько вопросов задаётся\n"
    "и из скольких, каждый вопрос с рисунком и ответы с их баллами. Рисунки\n"
    "ищутся в папке image рядом с ФАЙЛОМ.\n"
    "\n"
    "Затем идут предупреждения: строки разделены только символами LF, файл\n"
    "сохранён в UTF-8, а не в Windows-1251, текст длиннее, чем вмещает программа\n"
    "(вопрос 250 символов, ответ 200, имя рисунка 14), рисунка вопроса или оценки\n"
    "нет, программа не читает его формат или не покажет его (с причиной: файл\n"
    "повреждён, слишком велик, имя ведёт за пределы папки image), вопросов\n"
    "меньше, чем задаётся, баллы, кроме 0 и 1.\n"
    "\n"
    "Параметры:\n"
    "  --json    вывести вместо отчёта один объект JSON (UTF-8)\n"
    "  --seed N  начальное число для жеребьёвки вопросов (иначе его дают часы)\n"
    "  --help    показать эту справку и выйти\n"
    "\n"
    "Код выхода:\n"
    "  0  тест загружается\n"
    "  1  тест не загружается: отчёт называет строку с ошибкой\n"
    "  2  ФАЙЛ не открыть или параметры неверны\n";

int Usage(std::ostream& out, int code) {
  out << kUsage;
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  bool json = false;
  std::optional<unsigned> seed;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return Usage(std::cout, 0);
    if (arg == "--json") {
      json = true;
    } else if (arg == "--seed" && i + 1 < argc) {
      try {
        std::size_t used = 0;
        const unsigned long value = std::stoul(argv[++i], &used);
        if (argv[i][used] != '\0' || value > 0xFFFFFFFFul) return Usage(std::cerr, 2);
        seed = static_cast<unsigned>(value);
      } catch (const std::exception&) {
        return Usage(std::cerr, 2);
      }
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage(std::cerr, 2);
    } else if (path.empty()) {
      path = arg;
    } else {
      return Usage(std::cerr, 2);
    }
  }
  if (path.empty()) return Usage(std::cerr, 2);
  const CheckResult result = CheckTestFile(path, seed);
  if (!result.openError.empty()) {
    std::cerr << "kvarel-check: не удаётся открыть файл " << path << ": " << result.openError << '\n';
    return 2;
  }
  std::cout << (json ? JsonReport(result) : TextReport(result));
  return result.ok ? 0 : 1;
}
