// Start-up: one window, one test run, then the program ends.
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "app/programs.h"
#include "assets/assets.h"
#include "platform/runtime/operator_passwords.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/version.h"
#include "platform/widgets/application.h"
#include "records/keeping/record_keeping.h"
#include "run/password_setting.h"
#include "window/form1.h"

namespace {

// The manual pages of the other programs, as many to a line as fit.
void PrintOtherPages() {
  // The row being filled. Empty means nothing has been put on it yet, and both the wrap test and
  // the separator below depend on that.
  std::string line;
  for (const std::string_view program : kPrograms) {
    // A page does not list itself under its own "see also".
    if (program == "kvarel") continue;
    // The comma follows every name, the last one too, because PrintHelp goes on with the guides as
    // the final item of the same list.
    const std::string page = std::string(program) + "(1),";
    // The 1 is the space that would go before the page. A row may reach exactly 76: 64 characters,
    // the space and an 11-character entry still fit, while with 65 the row is printed first. An
    // empty row takes its entry whatever the length, so no blank row comes out.
    if (!line.empty() && line.size() + 1 + page.size() > 76) {
      std::cout << line << "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + page;
  }
  // The loop prints a row only when the next entry does not fit, so the last row is still waiting
  // here.
  std::cout << line << "\n";
}

// The manual page is made from this text (packaging/help_to_man.py reads its
// layout), and the operator's guide uses the same words.
void PrintHelp() {
  // The settings path and the parameter names come from the platform constants, so a renamed key
  // changes the help with it. The line breaks around them are fixed: a longer value lengthens its
  // row and nothing is wrapped again.
  std::cout << "kvarel - программа компьютерного тестирования студентов\n"
               "\n"
               "Использование: kvarel [--help | --version]\n"
               "\n"
               "Один запуск программы проводит один тест с одним студентом. Оператор\n"
               "открывает тест паролем, студент вводит фамилию и номер группы, читает\n"
               "введение и за отведённое время отвечает на вопросы, выбранные случайно.\n"
               "Экран результатов показывает, сколько было вопросов, ответов, верных\n"
               "и неверных ответов, сколько осталось времени, и рисунок оценки. До начала\n"
               "теста программа закрывается кнопкой «Выход», после теста - только\n"
               "паролем оператора.\n"
               "\n"
               "Тест программа читает из файла Test.tst в текущей папке, рисунки - из папки\n"
               "image рядом с ним. Ход и итог каждой попытки программа записывает в папку\n"
               "результатов, а если задана общая папка класса, копирует запись и туда.\n"
               "\n"
               "Если станция выключилась посреди теста, после пароля оператора программа\n"
               "предлагает продолжить прерванную попытку этого теста: те же вопросы, те же\n"
               "ответы и то время, что оставалось. Во время теста Ctrl+Shift+F12 и пароль\n"
               "оператора добавляют студенту минуты.\n"
               "\n"
               "Параметры:\n"
               "  --help     показать эту справку и выйти\n"
               "  --version  показать версию и выйти\n"
               "\n"
               "Файлы:\n"
               "  Test.tst   тест в кодировке Windows-1251 с концами строк CR LF\n"
               "  image/     рисунки вопросов и рисунки оценок, от dog5.bmp (лучшая)\n"
               "             до dog2.bmp\n"
               "  "
            << platform::SystemSettingsFile()
            << "\n"
               "             пароли оператора, параметр "
            << platform::kOperatorPasswordsKey
            << "; пока этого\n"
               "             файла нет, действуют встроенные пароли, и их нужно заменить\n"
               "             командой kvarel-passwd; если файл есть, но паролей из него\n"
               "             не прочесть или файл может изменить не только root, программа\n"
               "             скажет об этом при запуске и не примет ни одного пароля; там же\n"
               "             параметры записи результатов: "
            << platform::kResultsSpoolKey << " (папка\n"
            << "             результатов), " << platform::kResultsFolderKey << " (общая папка класса),\n"
            << "             " << platform::kResultsRecordKey << "=false (не записывать)\n"
            << "  ~/.local/share/" << platform::kResultsSpoolInDataFolder << "\n"
               "             папка результатов по умолчанию\n"
               "\n"
               "См. также:\n";
  // Called between two writes to the same stream, so its rows land under the heading just printed
  // and before the guides.
  PrintOtherPages();
  std::cout << "руководства оператора и автора теста в /usr/share/doc/kvarel/\n";
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before any window exists, so that they work without a display.
  for (int i = 1; i < argc; ++i) {
    // Arguments are taken in order and the first known one decides: "--version --help" prints only
    // the version. Others are passed over here and still reach Application with argc and argv.
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintHelp();
      return 0;
    }
    if (arg == "--version") {
      // Joined by the compiler from adjacent literals, so KVAREL_VERSION has to be a string
      // literal.
      std::cout << "Kvarel " KVAREL_VERSION "\n";
      return 0;
    }
  }

  // Declared before the form, so it is destroyed after it: widgets need the application object for
  // their whole life.
  platform::Application application(argc, argv);
  InitAssets();
  application.SetTitle("Kvarel");
  // A setting that does not hold is said at once; the window still comes up,
  // so that "Выход" ends the program.
  platform::Guarded([] { test_::ReadOperatorPasswords(); });
  records::ReadResultsSettings();

  // This pointer owns the window until main returns; test_::Form1 only borrows it. The global is
  // set before FormCreate, so code reached from there can already use it.
  auto form = std::make_unique<test_::TForm1>();
  test_::Form1 = form.get();
  test_::Form1->FormCreate(test_::Form1);

  application.Run(*test_::Form1);
  // Runs once the window's loop has returned, while the form and the application still exist.
  records::FinishRecords();
  return 0;
}
