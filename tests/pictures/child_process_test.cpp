// The helper programs that untrusted input is handed to: whatever goes wrong in
// one ends as "no result", never in the caller, and a helper gets nothing of
// the caller's but its input.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/pictures/child_process.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

// Runs a script with input on its standard input; the result is what it wrote to standard output,
// or nullopt on failure.
std::optional<std::string> Shell(const std::string& script, std::string_view input = "",
                                 const ChildLimits& limits = ChildLimits{}) {
  return RunHelperProgram("/bin/sh", {"-c", script}, input, limits);
}

TEST(HelperProgram, HandsBackTheWholeOutputEvenBeyondAPipeBuffer) {
  std::string input(3'000'000, '\0');
  // The pattern repeats after 251 bytes, a prime, so it lines up with no power-of-two block: a
  // block lost, doubled or swapped on the way changes the result. It also holds zero bytes and
  // newlines, which must pass unchanged. Since cat writes while it still reads, a caller that sent
  // the whole input through a pipe before reading would block together with it.
  for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<char>(i * 7 % 251);
  EXPECT_EQ(Shell("cat", input), input);
}

TEST(HelperProgram, ReadsAnOpenFileFromWhereItStands) {
  char name[] = "/tmp/kvarel-helper-input-XXXXXX";
  const int file = ::mkstemp(name);
  ASSERT_GE(file, 0);
  ::unlink(name);
  // The file has no name any more but lives until its descriptor is closed.
  ASSERT_EQ(::write(file, "skipped, then read", 18), 18);
  // "skipped, " is 9 bytes long, so the helper must start at "then read" without the caller
  // rewinding the file.
  ASSERT_EQ(::lseek(file, 9, SEEK_SET), 9);
  EXPECT_EQ(RunHelperProgram("/bin/sh", {"-c", "cat"}, file, ChildLimits{}), "then read");
  ::close(file);
}

TEST(HelperProgram, EveryFailureOfTheHelperIsNoResult) {
  ChildLimits limits;
  limits.time = 300ms;
  // Scripts that echo first show that output already received is dropped when the helper fails
  // later. The one closing its output shows that end of output is not the end of the process: the
  // deadline must hold for the wait after it too. With exec, sleep takes the shell's place and is
  // the helper itself.
  const struct {
    const char* name;
    const char* script;
  } cases[] = {
      {"it fails", "echo partial; exit 1"},
      {"it crashes", "echo partial; kill -SEGV $$"},
      {"it never ends", "echo partial; exec sleep 30"},
      {"it closes its output and never ends", "exec >&-; exec sleep 30"},
      {"it spins on the processor", "echo partial; while :; do :; done"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Shell(c.script, "", limits), std::nullopt);
  }
  // A program that cannot be started is reported like one that failed.
  EXPECT_EQ(RunHelperProgram("/nonexistent/helper", {}, "", limits), std::nullopt);
}

TEST(HelperProgram, OutputBeyondTheLimitIsNoResult) {
  ChildLimits limits;
  limits.outputBytes = 1000;
  // The limit is inclusive: 1000 bytes pass, and one more discards the whole output instead of
  // cutting it.
  EXPECT_EQ(Shell("cat", std::string(1001, 'x'), limits), std::nullopt);
  EXPECT_EQ(Shell("cat", std::string(1000, 'x'), limits), std::string(1000, 'x'));
}

TEST(HelperProgram, MemoryBeyondTheLimitIsNoResult) {
#if defined(__SANITIZE_ADDRESS__)
  // GCC announces the sanitizer by a macro, Clang by __has_feature. The latter needs a nested #if,
  // since a compiler without it could not parse the call. GTEST_SKIP returns from the test.
  GTEST_SKIP() << "the address sanitizer's reservations leave no room for a limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer's reservations leave no room for a limit";
#endif
#endif
  ChildLimits limits;
  // 64 MiB, half of the 128 MiB the script asks for.
  limits.memoryBytes = std::size_t{64} << 20;
  EXPECT_EQ(RunHelperProgram("/usr/bin/python3", {"-c", "x = bytearray(128 << 20); print('done')"}, "", limits),
            std::nullopt);
}

// True while a process with marker as an argument of its own runs (a zombie
// has ended).
bool Running(const std::string& marker) {
  const std::string argument = '\0' + marker + '\0';
  std::error_code error;
  for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end;
       entry.increment(error)) {
    std::ifstream commandLine(entry->path() / "cmdline");
    std::string text((std::istreambuf_iterator<char>(commandLine)), std::istreambuf_iterator<char>());
    if (text.find(argument) == std::string::npos) continue;
    std::ifstream status(entry->path() / "stat");
    std::string line;
    std::getline(status, line);
    const auto state = line.rfind(") ");
    if (state != std::string::npos && line.compare(state + 2, 1, "Z") != 0) return true;
  }
  return false;
}

TEST(HelperProgram, WhatTheHelperStartedEndsWithIt) {
  ChildLimits limits;
  limits.time = 300ms;
  // A sleep no other process runs: another build's copy of this test may run
  // beside this one, so the marker carries this process's number.
  const std::string marker = "30.0" + std::to_string(::getpid());
  const struct {
    const char* name;
    const char* last;
    const char* ending;
  } cases[] = {
      {"it ends", "1", "echo started"},
      {"it is killed at its deadline", "2", "exec sleep 30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string sleep = marker + c.last;
    Shell("sleep " + sleep + " </dev/null >/dev/null 2>&1 & " + c.ending, "", limits);
    // A killed process takes a moment to die.
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    bool running = Running(sleep);
    while (running && std::chrono::steady_clock::now() < deadline) {
      ::usleep(10'000);
      running = Running(sleep);
    }
    EXPECT_FALSE(running);
  }
}

// A reaped child's status is unknown, so it counts as a failure.
TEST(HelperProgram, AFailedWaitIsNoResult) {
  struct sigaction ignore {};
  // With SIGCHLD ignored the kernel reaps children itself, and waiting for one fails with no
  // status to read.
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  ::sigaction(SIGCHLD, &ignore, &before);
  const std::optional<std::string> result = Shell("echo partial; exit 1");
  ::sigaction(SIGCHLD, &before, nullptr);
  EXPECT_EQ(result, std::nullopt);
}

TEST(HelperProgram, GetsNoDescriptorDisplayBusNorPrivilegesOfTheCaller) {
  const int inherited = ::open("/dev/null", O_RDONLY);  // deliberately without O_CLOEXEC
  ASSERT_GE(inherited, 3);
  ::setenv("DISPLAY", ":97", 1);
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
  ChildLimits limits;
  limits.time = 3s;
  const struct {
    const char* name;
    const char* script;
    const char* expected;
  } cases[] = {
      {"standard error goes nowhere", "readlink /proc/$$/fd/2", "/dev/null\n"},
      {"no display, no session bus", "echo \"[$DISPLAY$DBUS_SESSION_BUS_ADDRESS]\"", "[]\n"},
      {"no new privileges", "grep NoNewPrivs /proc/$$/status", "NoNewPrivs:\t1\n"},
      {"processor time limited", "ulimit -t", "3\n"},
      {"no files written", "ulimit -f", "0\n"},
      {"few files open", "ulimit -n", "64\n"},
      {"a process group of its own", "[ \"$(cut -d' ' -f5 /proc/$$/stat)\" = $$ ] && echo leader", "leader\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Shell(c.script, "", limits), c.expected);
  }
  // Seen by the helper itself: a shell listing its own files counts the pipe
  // it holds for a moment while it starts the lister.
  EXPECT_EQ(RunHelperProgram(KVAREL_OPEN_DESCRIPTORS, {}, "", limits), "0 1 2\n")
      << "only its three standard descriptors";
  ::unsetenv("DISPLAY");
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ::close(inherited);
}

}  // namespace
}  // namespace platform
