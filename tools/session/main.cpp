// kvarel-session: the command of the exam session on the login screen. It
// runs the test from the folder that the system settings name, and nothing
// else; the session ends with the program.
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "environment.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/settings.h"
#include "platform/widgets/application.h"
#include "screen.h"
#include "test_folder.h"

namespace {

// The manual page is made from this text (packaging/help_to_man.py reads its
// layout), and the operator's guide uses the same words.
void PrintHelp() {
  std::cout << "kvarel-session - сеанс экзамена Kvarel на экране входа в систему\n"
               "\n"
               "Использование: kvarel-session [--help]\n"
               "\n"
               "Команда сеанса «Kvarel — экзамен». Переходит в папку теста, которую\n"
               "называет параметр "
            << platform::kTestFolderKey << " файла настроек\n"
            << platform::SystemSettingsFile()
            << ", и запускает в ней kvarel. Сеанс завершается\n"
               "вместе с программой. На время сеанса фон экрана однотонный, заставка\n"
               "и гашение экрана выключены.\n"
               "\n"
               "Файл настроек всегда этот, его не меняет ни одна переменная окружения.\n"
               "Команда доверяет ему, только если он и все папки над ним принадлежат root\n"
               "и писать в них не может никто другой. Программы сеанса получают только\n"
               "переменные экрана, учётной записи, языка и специальных возможностей\n"
               "(DISPLAY, XAUTHORITY, HOME, USER, LOGNAME, LANG, LANGUAGE, LC_*,\n"
               "XDG_RUNTIME_DIR, DBUS_SESSION_BUS_ADDRESS, QT_ACCESSIBILITY,\n"
               "QT_LINUX_ACCESSIBILITY_ALWAYS_ON); PATH для них всегда\n"
            << kExamPath
            << ".\n"
               "\n"
               "Если файлу настроек нельзя доверять или его не прочесть, параметр\n"
               "не задан, папки нет, её нельзя открыть, в ней нет файла Test.tst\n"
               "или его нельзя прочесть как обычный файл, команда показывает\n"
               "сообщение с причиной и после OK завершается с кодом 1.\n"
               "\n"
               "Параметры:\n"
               "  --help  показать эту справку и выйти\n"
               "\n"
               "Код выхода:\n"
               "  код выхода kvarel  тест прошёл, программа закрыта\n"
               "  1                  тест не запустить\n"
               "  2                  параметры неверны\n";
}

// Why exec refused the program, in the words of the session's message.
std::string WhyNotStarted(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return "её нет на месте (программа установлена не полностью)";
    case EACCES:
    case EPERM:
      return "нет права её запускать";
    case ENOEXEC:
    case ELIBBAD:
      return "файл повреждён, это не программа";
    case ENOMEM:
    case EAGAIN:
      return "не хватает памяти";
    default:
      return "системная ошибка " + std::to_string(error);
  }
}

// Becomes the program installed next to this command; returns only when it
// cannot, with the reason.
std::string RunKvarel() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "Программу kvarel нельзя найти: " + WhyNotStarted(error.value()) + ".";
  const std::string program = (self.parent_path() / "kvarel").string();
  char name[] = "kvarel";
  char* const argv[] = {name, nullptr};
  execv(program.c_str(), argv);
  return "Программу " + program + " нельзя запустить: " + WhyNotStarted(errno) + ".";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
      PrintHelp();
      return 0;
    }
    std::cerr << "kvarel-session: параметры неверны (см. --help)\n";
    return 2;
  }

  // Before anything reads it: the screen's tools, the toolkit and the program.
  UseExamEnvironment();
  PrepareScreen();
  const std::string settings = platform::SystemSettingsFile();
  const platform::SettingsFile file = platform::ReadSettingsFile(settings);
  std::optional<std::string> folder;
  if (file.outcome == platform::SettingsFile::Read) folder = platform::ParseTextSetting(file.text, platform::kTestFolderKey);
  std::string problem;
  if (file.outcome == platform::SettingsFile::Refused)
    problem = "Настройки экзамена не действуют: " + file.problem + "." +
              (file.changedByOthers ? std::string("\r\r") + platform::kRootOnlySettingsAdvice + "." : "");
  else if (const auto why = EnterTestFolder(folder))
    problem = *why + "\r\rПараметр " + platform::kTestFolderKey + " задаётся в файле " + settings + ".";
  else
    problem = RunKvarel();

  platform::Application application(argc, argv);
  application.SetTitle("Kvarel");
  platform::ShowErrorBox("Экзамен начать нельзя.\r\r" + problem);
  return 1;
}
