// kvarel-passwd end to end: input piped in, the settings file read back.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../window/form_fixture.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/operator_passwords.h"

namespace test_::testing {
using namespace platform;
namespace {

// What one run of the tool left behind. The exit code is -1 when the shell did not end normally, a
// value a real exit code (0 to 255) cannot take.
struct ToolRun {
  int exitCode;
  std::string out;
  std::string err;
};

class PasswdTool : public ::testing::Test {
 protected:
  // The command goes through a shell, which does the redirections and splits the arguments at
  // blanks. The three files keep their names from run to run, so a second call overwrites the
  // results of the first.
  ToolRun Run(const std::string& arguments, const std::string& input) {
    const auto path = [&](const char* name) { return (dir.Path() / name).string(); };
    // The unnamed stream is closed at the end of the statement, so the input is on disk before the
    // shell opens it.
    std::ofstream(path("input"), std::ios::binary) << input;
    const std::string command = std::string(KVAREL_PASSWD) + " " + arguments + " < " + path("input") + " > " +
                                path("out") + " 2> " + path("err");
    const int status = std::system(command.c_str());
    // system() gives a wait status, not an exit code: a tool ending with 2 shows up as 2 after
    // WEXITSTATUS alone.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(path("out")), Slurp(path("err"))};
  }
  static std::string Slurp(const std::string& path) {
    // A file that cannot be opened yields an empty text, the same as an empty file.
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
  }
  // A setting that is not there counts as an empty list, so a test fails on the number of hashes
  // and needs no check of its own.
  std::vector<std::string> Stored() {
    return platform::ReadListSetting(file, OperatorPasswordsKey).value_or(std::vector<std::string>{});
  }

  ScopedWorkDir dir;
  // Must stay below dir, whose path it is built from. The folder conf is not made here: a
  // successful run has to create it.
  const std::string file = (dir.Path() / "conf" / "Kvarel.ini").string();
};

TEST_F(PasswdTool, StoresHashesThatAcceptExactlyThePasswordsGiven) {
  struct Case {
    const char* name;
    const char* count;
    std::string input;
    std::vector<std::string> accepted;
    std::vector<std::string> refused;
  } cases[] = {
      {"one password given twice", "1", "секрет\nсекрет\n", {"секрет"}, {"jw", "Секрет", "секрет "}},
      {"two passwords, blanks kept", "2", "a\na\n b \n b \n", {"a", " b "}, {"b", "jw"}},
      {"lines ending in CR LF", "1", "x\r\nx\r\n", {"x"}, {"x\r"}},
  };
  for (const auto& c : cases) {
    // Each case starts with neither the file nor its folder, so no hash from the case before can
    // be counted or accepted.
    std::filesystem::remove_all(dir.Path() / "conf");
    const ToolRun run = Run(std::string("--file ") + file + " --count " + c.count, c.input);
    ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
    const auto hashes = Stored();
    // Each password is typed twice, so a count of 2 takes four input lines and stores two hashes.
    EXPECT_EQ(hashes.size(), std::stoul(c.count)) << c.name;
    for (const auto& password : c.accepted) EXPECT_TRUE(PasswordAccepted(password, hashes)) << c.name << password;
    // The refused entries show what is hashed: blanks count, as " b " is accepted and "b" is not,
    // while the CR of a CR LF ending is dropped before hashing.
    for (const auto& password : c.refused) EXPECT_FALSE(PasswordAccepted(password, hashes)) << c.name << password;
    for (const auto& hash : hashes) EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << c.name;
    // A password as short as "a" may well occur inside a key or a hash, so the search is for the
    // password right before a line end, where a clear-text value would stand.
    EXPECT_EQ(Slurp(file).find(c.accepted.front() + "\n"), std::string::npos) << c.name;
  }
}

// Exit code 1 stands for passwords that were refused, 2 for a command line the tool does not take.
// The case with a good first pair and a bad second one shows that nothing is stored until all
// passwords are in.
TEST_F(PasswdTool, RefusesAndWritesNothing) {
  struct Case {
    const char* name;
    std::string arguments;
    std::string input;
    int exitCode;
    const char* says;
  } cases[] = {
      {"two entries that differ", "", "abc\nabd\n", 1, "не совпадают"},
      {"empty password", "", "\n\n", 1, "пустой пароль"},
      {"input ends before the repeat", "", "abc\n", 1, "не совпадают"},
      {"no input at all", "", "", 1, "ввод кончился"},
      {"second password mismatched", "--count 2", "a\na\nb\nc\n", 1, "не совпадают"},
      {"count above the limit", "--count 9", "", 2, "--count"},
      {"count not a number", "--count 2x", "", 2, "--count"},
      {"unknown argument", "--frobnicate", "", 2, "неизвестный аргумент"},
      {"count without its value", "--count", "", 2, "нужно значение"},
  };
  for (const auto& c : cases) {
    // The file option comes first so that a case's arguments end the command line. Were it last,
    // "--count" without its value would be followed by "--file".
    const ToolRun run = Run("--file " + file + " " + c.arguments, c.input);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
    EXPECT_FALSE(std::filesystem::exists(file)) << c.name;
  }
}

// Both passwords go to standard output in the order typed, so the first line must fit "jw" and the
// second "оц".
TEST_F(PasswdTool, PrintGivesOneHashALineAndWritesNoFile) {
  const ToolRun run = Run("--file " + file + " --print --count 2", "jw\njw\nоц\nоц\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::istringstream lines(run.out);
  std::vector<std::string> hashes;
  for (std::string line; std::getline(lines, line);) hashes.push_back(line);
  // Stops the test here on a wrong number of lines, since both elements are indexed below.
  ASSERT_EQ(hashes.size(), 2u);
  EXPECT_TRUE(PasswordAccepted("jw", {hashes[0]}));
  EXPECT_TRUE(PasswordAccepted("оц", {hashes[1]}));
  EXPECT_FALSE(std::filesystem::exists(file));
}

// Runs the tool on a terminal and types each line once its prompt is shown;
// returns everything the terminal showed until the tool exited.
std::string TypeOnTerminal(const std::vector<std::string>& arguments,
                           const std::vector<std::pair<std::string, std::string>>& promptsAndLines, int& exitCode) {
  // The exit code comes back through the reference, as -1 when the tool was ended by a signal,
  // which includes being killed below.
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  // In the child the new terminal is already standard input, output and error. The argument array
  // points into strings that stay alive until execv replaces the process.
  if (child == 0) {
    std::vector<char*> argv{const_cast<char*>(KVAREL_PASSWD)};
    for (const auto& arg : arguments) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv failed. _exit skips the exit handlers and buffered output the child
    // inherited from the test program.
    _exit(127);
  }
  std::string screen;
  bool exited = false;
  // Reads until the screen holds `until` after `from`, the tool has exited, or
  // nothing came for ten seconds.
  const auto readUntil = [&](const std::string& until, std::size_t from) {
    pollfd p{terminal, POLLIN, 0};
    char buffer[512];
    while (screen.find(until, from) == std::string::npos && poll(&p, 1, 10000) > 0) {
      const ssize_t n = read(terminal, buffer, sizeof buffer);
      // On Linux, reading a terminal whose other side is closed fails instead of giving zero
      // bytes, so an error counts as the tool's end too.
      if (n <= 0) {
        exited = true;
        return;
      }
      screen.append(buffer, static_cast<std::size_t>(n));
    }
  };
  for (const auto& [prompt, line] : promptsAndLines) {
    // Searching from here on keeps text shown before the last line was typed from passing for the
    // next prompt.
    const std::size_t from = screen.size();
    readUntil(prompt, from);
    if (screen.find(prompt, from) == std::string::npos) break;
    const std::string typed = line + "\n";
    EXPECT_EQ(write(terminal, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  }
  // The tool is not expected to print a zero byte, so the wait lasts until the terminal closes or
  // stays silent for ten seconds.
  readUntil(std::string(1, '\0'), screen.size());  // to the end of the output
  // A tool that still runs would keep waitpid from returning.
  if (!exited) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(terminal);
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return screen;
}

TEST_F(PasswdTool, TerminalPromptsAndShowsNothingTyped) {
  int exitCode = -1;
  const std::string screen =
      TypeOnTerminal({"--file", file}, {{"Новый пароль оператора: ", "tajna"}, {"Повторите его: ", "tajna"}}, exitCode);
  EXPECT_EQ(exitCode, 0) << screen;
  EXPECT_NE(screen.find("Новый пароль оператора:"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Повторите его:"), std::string::npos) << screen;
  // Typing begins after the prompt is seen, so echo has to be off by the time the prompt appears,
  // or the password would stand on the screen.
  EXPECT_EQ(screen.find("tajna"), std::string::npos) << screen;
  EXPECT_TRUE(PasswordAccepted("tajna", Stored()));
}

// Help goes to standard output with exit code 0. The default path is taken from the library, so
// the help text has to follow it.
TEST_F(PasswdTool, HelpNamesTheOptionsAndTheDefaultFile) {
  const ToolRun run = Run("--help", "");
  EXPECT_EQ(run.exitCode, 0);
  for (const std::string& text : {std::string("Использование: kvarel-passwd"), std::string("--file ФАЙЛ"),
                                  std::string("--count N"), platform::SystemSettingsFile()})
    EXPECT_NE(run.out.find(text), std::string::npos) << text;
}

}  // namespace
}  // namespace test_::testing
