// kvarel-passwd end to end: input piped in, the settings file read back.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/support/root_only_folder.h"
#include "tests/support/form_fixture.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/operator_passwords.h"

namespace test_::testing {
using namespace platform;
namespace {

// What one run of the tool left behind. An exitCode of -1 stands for a run that did not exit
// normally, and no case expects that value.
struct ToolRun {
  int exitCode;
  std::string out;
  std::string err;
};

// Every test gets a fresh fixture object. Run keeps the input, out and err files directly in dir,
// while the settings file lives one level down in conf, so a test can delete conf between cases to
// forget stored passwords. The fixture does not create conf; a test that needs it beforehand makes
// it itself, otherwise the tool has to. Stored reads the hashes back from the file.
class PasswdTool : public ::testing::Test {
 protected:
  // shellBefore runs in the same shell first ("umask 077;").
  ToolRun Run(const std::string& arguments, const std::string& input, const std::string& shellBefore = "") {
    const auto path = [&](const char* name) { return (dir.Path() / name).string(); };
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the shell opens it.
    std::ofstream(path("input"), std::ios::binary) << input;
    // The pieces are joined unquoted, so the shell splits the arguments at blanks, and shellBefore
    // must bring its own separator: "umask 077; " gives "umask 077; kvarel-passwd ... < input".
    // The redirections belong to the tool's command alone.
    const std::string command = shellBefore + std::string(KVAREL_PASSWD) + " " + arguments + " < " + path("input") +
                                " > " + path("out") + " 2> " + path("err");
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(path("out")), Slurp(path("err"))};
  }
  static std::string Slurp(const std::string& path) {
    std::stringstream text;
    // A file that cannot be opened yields an empty string and no error, so a test that must tell
    // missing from empty asks the filesystem.
    text << std::ifstream(path).rdbuf();
    return text.str();
  }
  std::vector<std::string> Stored() {
    // A parse without a result becomes an empty list; callers cannot tell it from a list with no
    // entries.
    return platform::ParseOperatorPasswords(Slurp(file)).value_or(std::vector<std::string>{});
  }

  ScopedWorkDir dir;
  // Built from dir, so it must stay declared after it: members are initialised in declaration
  // order.
  const std::string file = (dir.Path() / "conf" / "Kvarel.ini").string();
};

TEST_F(PasswdTool, StoresHashesThatAcceptExactlyThePasswordsGiven) {
  struct Case {
    const char* name;
    const char* count;
    std::string input;
    std::vector<std::string> accepted;
    // Near misses of the accepted passwords: another letter case, an added or trimmed blank, a CR
    // left on, two lines taken as one.
    std::vector<std::string> refused;
  } cases[] = {
      {"one password, one line", "1", "секрет\n", {"секрет"}, {"jw", "Секрет", "секрет "}},
      {"two passwords, blanks kept", "2", "a\n b \n", {"a", " b "}, {"b", "jw"}},
      {"lines ending in CR LF", "2", "x\r\ny\r\n", {"x", "y"}, {"x\r", "y\r"}},
      {"last line without its end", "2", "x\ny", {"x", "y"}, {"x\ny"}},
  };
  for (const auto& c : cases) {
    // Without this, hashes stored by the previous case could satisfy the checks of this one.
    std::filesystem::remove_all(dir.Path() / "conf");
    const ToolRun run = Run(std::string("--file ") + file + " --count " + c.count, c.input);
    // An assertion leaves the whole test, not just this case; the checks below need a file that
    // was written.
    ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
    const auto hashes = Stored();
    EXPECT_EQ(hashes.size(), std::stoul(c.count)) << c.name;
    for (const auto& password : c.accepted) EXPECT_TRUE(PasswordAccepted(password, hashes)) << c.name << password;
    for (const auto& password : c.refused) EXPECT_FALSE(PasswordAccepted(password, hashes)) << c.name << password;
    // Searching backwards from position 0 can only match at position 0, so this means "starts
    // with".
    for (const auto& hash : hashes) EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << c.name;
    // The line end is part of the search because a short password alone would be found by
    // accident: "a" already occurs in "$argon2id$".
    EXPECT_EQ(Slurp(file).find(c.accepted.front() + "\n"), std::string::npos) << c.name;
  }
}

// Exit code 1 goes with unusable input and 2 with unusable arguments. Piped input holds one line
// per password, with no repeat: "a a b b" for --count 2 is two lines too many, not two confirmed
// pairs. Without --count one password is expected, as the "(1)" in the second message shows.
TEST_F(PasswdTool, RefusesAndWritesNothing) {
  struct Case {
    const char* name;
    std::string arguments;
    std::string input;
    int exitCode;
    const char* says;
  } cases[] = {
      {"each password given twice", "--count 2", "a\na\nb\nb\n", 1, "больше строк, чем паролей (2)"},
      {"a password given twice", "", "abc\nabc\n", 1, "больше строк, чем паролей (1)"},
      {"an empty line after the password", "", "abc\n\n", 1, "больше строк"},
      {"empty password", "", "\n", 1, "пустой пароль"},
      {"second password empty", "--count 2", "a\n\n", 1, "пустой пароль"},
      {"no input at all", "", "", 1, "ввод кончился"},
      {"input ends before the second password", "--count 2", "a\n", 1, "ввод кончился раньше пароля 2"},
      {"count above the limit", "--count 9", "", 2, "--count"},
      {"count not a number", "--count 2x", "", 2, "--count"},
      {"unknown argument", "--frobnicate", "", 2, "неизвестный аргумент"},
      {"count without its value", "--count", "", 2, "нужно значение"},
      {"check with print", "--check --print", "", 2, "--check"},
  };
  for (const auto& c : cases) {
    // A file wrongly written by one case must not make the next ones fail as well.
    std::filesystem::remove_all(dir.Path() / "conf");
    const ToolRun run = Run("--file " + file + " " + c.arguments, c.input);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
    EXPECT_FALSE(std::filesystem::exists(file)) << c.name;
  }
}

// Standard output must hold the hashes and nothing else, since any further line would change the
// count. Each hash is tried alone with its own password, which also fixes the order to that of the
// input.
TEST_F(PasswdTool, PrintGivesOneHashALineAndWritesNoFile) {
  const ToolRun run = Run("--file " + file + " --print --count 2", "jw\nоц\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::istringstream lines(run.out);
  std::vector<std::string> hashes;
  for (std::string line; std::getline(lines, line);) hashes.push_back(line);
  ASSERT_EQ(hashes.size(), 2u);
  EXPECT_TRUE(PasswordAccepted("jw", {hashes[0]}));
  EXPECT_TRUE(PasswordAccepted("оц", {hashes[1]}));
  EXPECT_FALSE(std::filesystem::exists(file));
}

// Runs the tool on a terminal and types each line once its prompt is shown;
// returns everything the terminal showed until the tool exited.
std::string TypeOnTerminal(const std::vector<std::string>& arguments,
                           const std::vector<std::pair<std::string, std::string>>& promptsAndLines, int& exitCode) {
  int terminal = -1;
  // The child gets the new terminal as its standard input, output and error, so the tool meets a
  // terminal and not a pipe; the parent reads the screen and types through the other end.
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    // Only pointers are stored here; the strings belong to the caller and last until execv, which
    // needs the closing null pointer.
    std::vector<char*> argv{const_cast<char*>(KVAREL_PASSWD)};
    for (const auto& arg : arguments) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only if execv failed. _exit skips the exit handlers and buffered output the child
    // inherited from the test process.
    _exit(127);
  }
  std::string screen;
  bool exited = false;
  // Reads until the screen holds `until` after `from`, the tool has exited, or
  // nothing came for ten seconds.
  const auto readUntil = [&](const std::string& until, std::size_t from) {
    pollfd p{terminal, POLLIN, 0};
    char buffer[512];
    // The ten seconds start anew after every piece received, so they limit a silence and not the
    // whole run.
    while (screen.find(until, from) == std::string::npos && poll(&p, 1, 10000) > 0) {
      const ssize_t n = read(terminal, buffer, sizeof buffer);
      // On Linux, reading this end fails once the last process has closed the other one, so an
      // error here is the normal sign of the end.
      if (n <= 0) {
        exited = true;
        return;
      }
      screen.append(buffer, static_cast<std::size_t>(n));
    }
  };
  for (const auto& [prompt, line] : promptsAndLines) {
    // Only output arriving from now on counts, so a prompt shown earlier is not taken for the
    // answer to this line.
    const std::size_t from = screen.size();
    readUntil(prompt, from);
    // The remaining lines stay untyped; the caller sees the failure in the exit code and the
    // screen.
    if (screen.find(prompt, from) == std::string::npos) break;
    const std::string typed = line + "\n";
    EXPECT_EQ(write(terminal, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  }
  // The length is given because a plain "\0" literal would make an empty string, which is found at
  // once and would end the reading immediately.
  readUntil(std::string(1, '\0'), screen.size());  // to the end of the output
  // A tool still waiting for input would block waitpid forever; once killed it is reported as -1.
  if (!exited) kill(child, SIGKILL);
  int status = 0;
  // Waiting comes before closing the terminal, since closing it would hang up on a tool still
  // running and could change its exit status.
  waitpid(child, &status, 0);
  close(terminal);
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return screen;
}

TEST_F(PasswdTool, TerminalAsksTwiceAndShowsNothingTyped) {
  struct Case {
    const char* name;
    const char* repeat;
    int exitCode;
  } cases[] = {
      {"the same twice", "tajna", 0},
      {"a typing error in the repeat", "tajma", 1},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(dir.Path() / "conf");
    int exitCode = -1;
    const std::string screen = TypeOnTerminal(
        {"--file", file}, {{"Новый пароль оператора: ", "tajna"}, {"Повторите его: ", c.repeat}}, exitCode);
    EXPECT_EQ(exitCode, c.exitCode) << c.name << ": " << screen;
    EXPECT_NE(screen.find("Повторите его:"), std::string::npos) << c.name << ": " << screen;
    EXPECT_EQ(screen.find("tajna"), std::string::npos) << c.name << ": " << screen;
    EXPECT_EQ(screen.find("tajma"), std::string::npos) << c.name << ": " << screen;
    // Both sides are truth values: the message must appear in the failing case and be absent from
    // the good one.
    EXPECT_EQ(screen.find("не совпадают") != std::string::npos, c.exitCode != 0) << c.name << ": " << screen;
    // After a mismatch not even the first typing may have been stored.
    EXPECT_EQ(PasswordAccepted("tajna", Stored()), c.exitCode == 0) << c.name;
  }
}

TEST_F(PasswdTool, HelpNamesTheOptionsAndTheDefaultFile) {
  const ToolRun run = Run("--help", "");
  EXPECT_EQ(run.exitCode, 0);
  for (const std::string& text : {std::string("Использование: kvarel-passwd"), std::string("--file ФАЙЛ"),
                                  std::string("--count N"), std::string("--check"), platform::SystemSettingsFile()})
    EXPECT_NE(run.out.find(text), std::string::npos) << text;
}

TEST_F(PasswdTool, WritesAFileEveryoneMayReadWhateverTheUmask) {
  // Under this umask ordinary creation gives 0666 & ~077 = 0600 for a file and 0777 & ~077 = 0700
  // for a folder, so the modes below need to be set explicitly.
  const ToolRun run = Run("--file " + file, "x\n", "umask 077; ");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  struct stat info;
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
  ASSERT_EQ(stat((dir.Path() / "conf").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u);
}

TEST_F(PasswdTool, ReplacesTheFileWholeAndKeepsItsOtherLines) {
  std::filesystem::create_directories(dir.Path() / "conf");
  std::ofstream(file) << "[General]\nOperatorPasswords=old\nOther=kept\n";
  // The second name shares the old file's contents, so writing in place would show through it. It
  // lies outside conf to keep the count of entries there at one.
  std::filesystem::create_hard_link(file, dir.Path() / "old copy");
  const ToolRun run = Run("--file " + file, "x\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(PasswordAccepted("x", Stored()));
  EXPECT_NE(Slurp(file).find("Other=kept\n"), std::string::npos);
  // A new file took the old one's place: the old one was never written into.
  EXPECT_EQ(Slurp((dir.Path() / "old copy").string()), "[General]\nOperatorPasswords=old\nOther=kept\n");
  // One entry means that no temporary file stayed beside the settings file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path() / "conf"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(PasswdTool, NeverWritesThroughALink) {
  std::filesystem::create_directories(dir.Path() / "conf");
  const std::string target = (dir.Path() / "conf" / "elsewhere").string();
  std::ofstream(target) << "untouched\n";
  std::filesystem::create_symlink(target, file);
  const ToolRun run = Run("--file " + file, "x\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("символическая ссылка"), std::string::npos) << run.err;
  EXPECT_EQ(Slurp(target), "untouched\n");
  // The link must not be replaced by a regular file either.
  EXPECT_TRUE(std::filesystem::is_symlink(file));
}

TEST_F(PasswdTool, CheckSaysWhetherThePasswordsWillHold) {
  if (!testfiles::MayMakeRootOnlyFiles()) GTEST_SKIP() << testfiles::kNeedsRoot;
  const testfiles::RootOnlyFolder root;
  const std::filesystem::path conf = root.Path() / "conf";
  // Hides the fixture's file of the same name; Stored would still read that other one.
  const std::string file = (conf / "Kvarel.ini").string();
  const std::string hash = HashPassword("x");
  const std::string holds = "[General]\nOperatorPasswords=\"" + hash + "\"\n";
  const std::string advice = std::string(". Программа не примет ни одного пароля. ") + kRootOnlySettingsAdvice + ".";
  using std::filesystem::perms;
  struct Case {
    const char* name;
    std::string ini;  // empty: no file
    perms filePerms;
    perms folderPerms;
    int exitCode;
    std::string says;
  } cases[] = {
      {"no file", "", perms(0644), perms(0755), 1, "программа примет встроенные пароли"},
      {"as the tool writes it", "[General]\nOperatorPasswords=\"" + hash + "\", \"junk\"\n", perms(0644),
       perms(0755), 0, "действуют: записей в списке 2, годных из них 1"},
      {"a hash without quotes", "[General]\nOperatorPasswords=" + hash + "\n", perms(0644), perms(0755), 0,
       "действуют: записей в списке 1"},
      {"no usable hash", "[General]\nOperatorPasswords=jw\n", perms(0644), perms(0755), 1,
       "нет ни одного хеша пароля, сделанного kvarel-passwd"},
      {"no key", "[General]\nTestFolder=/srv\n", perms(0644), perms(0755), 1, "программа примет встроенные пароли"},
      {"readable by its owner only", holds, perms(0600), perms(0755), 1, "читает только его владелец"},
      {"everyone may write it", holds, perms(0666), perms(0755), 1,
       "Пароли оператора не действуют: файл " + file +
           " может изменить не только root: в него может писать любой пользователь" + advice},
      {"in a folder everyone may write, sticky as /tmp", holds, perms(0644), perms(01777), 1,
       "Пароли оператора не действуют: файл " + file + " может изменить не только root: в папку " + conf.string() +
           " может писать любой пользователь" + advice},
      {"no file, in a folder everyone may write", "", perms(0644), perms(0777), 1,
       "может изменить не только root: в папку " + conf.string() + " может писать любой пользователь" + advice},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(conf);
    std::filesystem::create_directories(conf);
    // Setting the mode afterwards replaces it outright, whereas modes given at creation are cut by
    // the umask and might never reach 0666 or 01777.
    std::filesystem::permissions(conf, c.folderPerms);
    if (!c.ini.empty()) {
      std::ofstream(file) << c.ini;
      std::filesystem::permissions(file, c.filePerms);
    }
    const ToolRun run = Run("--check --file " + file, "");
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << c.name << ": " << run.out;
  }
  std::filesystem::remove_all(conf);
  // Makes a folder at the settings file's own path.
  std::filesystem::create_directories(file);
  const ToolRun folder = Run("--check --file " + file, "");
  EXPECT_EQ(folder.exitCode, 1);
  EXPECT_NE(folder.out.find("это папка, а не файл"), std::string::npos) << folder.out;
  EXPECT_EQ(Run("--check --count 2", "").exitCode, 2);
}

TEST_F(PasswdTool, WhatItWritesAsRootTheProgramBelievesWhateverTheUmask) {
  if (!testfiles::MayMakeRootOnlyFiles()) GTEST_SKIP() << testfiles::kNeedsRoot;
  const testfiles::RootOnlyFolder root;
  const std::string file = (root.Path() / "etc" / "xdg" / "Kvarel" / "Kvarel.ini").string();
  // None of etc, xdg and Kvarel is made here, so the umask bears on each folder the tool creates
  // as well as on the file.
  const ToolRun write = Run("--file " + file, "x\n", "umask 077; ");
  ASSERT_EQ(write.exitCode, 0) << write.err;
  const ToolRun check = Run("--check --file " + file, "");
  EXPECT_EQ(check.exitCode, 0) << check.out;
  EXPECT_TRUE(PasswordAccepted("x", ReadOperatorPasswordSetting(file).hashes));
}

// Runs the tool on a terminal, ends it by the given means once it asks for the
// password, and tells whether the terminal echoes again afterwards.
bool EchoAfterEndingAtThePrompt(const std::function<void(pid_t, int)>& end, int& signal) {
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    execl(KVAREL_PASSWD, KVAREL_PASSWD, "--print", static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent holds the terminal open, as the operator's shell does.
  const int shell = open(ptsname(terminal), O_RDWR | O_NOCTTY);
  std::string screen;
  pollfd p{terminal, POLLIN, 0};
  char buffer[512];
  while (screen.find("Новый пароль оператора: ") == std::string::npos && poll(&p, 1, 10000) > 0) {
    const ssize_t n = read(terminal, buffer, sizeof buffer);
    if (n <= 0) break;
    screen.append(buffer, static_cast<std::size_t>(n));
  }
  // Ending it before the prompt would prove nothing, as the echo might not have been off yet.
  end(child, terminal);
  int status = 0;
  waitpid(child, &status, 0);
  // Zero stands for a normal exit, so a tool that catches the signal and then merely exits does
  // not match the expected one.
  signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  termios settings{};
  // Read after waitpid, when the tool can change nothing more. If the call fails, the zeroed
  // settings count as no echo.
  tcgetattr(shell, &settings);
  close(shell);
  close(terminal);
  return (settings.c_lflag & ECHO) != 0;
}

TEST(PasswdToolOnATerminal, CtrlCOrTerminationGiveTheEchoBack) {
  struct Case {
    const char* name;
    // Takes the child's process id and the test's end of the terminal. Ctrl-C goes in as the byte
    // 3, which the terminal itself turns into SIGINT; SIGTERM is sent straight to the process.
    std::function<void(pid_t, int)> end;
    int signal;
  } cases[] = {
      {"Ctrl-C typed", [](pid_t, int terminal) { EXPECT_EQ(write(terminal, "\x03", 1), 1); }, SIGINT},
      {"terminated", [](pid_t child, int) { kill(child, SIGTERM); }, SIGTERM},
  };
  for (const auto& c : cases) {
    int signal = 0;
    EXPECT_TRUE(EchoAfterEndingAtThePrompt(c.end, signal)) << c.name;
    EXPECT_EQ(signal, c.signal) << c.name;
  }
}

}  // namespace
}  // namespace test_::testing
