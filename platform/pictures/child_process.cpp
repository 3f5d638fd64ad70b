#include "platform/pictures/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/runtime/descriptor.h"

#if defined(__SANITIZE_ADDRESS__)
#define KVAREL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVAREL_ADDRESS_SANITIZER 1
#endif
#endif

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Its three standard files, and the fonts and libraries a metafile's text opens.
constexpr rlim_t kMaxOpenFiles = 64;

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The input in a memory file, read from its start: the helper reads it at its
// own pace and nothing here waits on it.
int InputFile(std::string_view input) {
  const int fd = ::memfd_create("kvarel-input", MFD_CLOEXEC);
  if (fd < 0) return -1;
  if (!WriteAll(fd, input) || ::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// What the helper may know of this process's environment: nothing of the
// display or the session bus; the sanitizers' settings in a sanitizer build.
std::vector<std::string> HelperEnvironment() {
  std::vector<std::string> kept;
  for (const char* name : {"HOME", "LANG", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) kept.push_back(std::string(name) + "=" + value);
  }
  return kept;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// In the child between fork and exec: only async-signal-safe calls.
bool MoveTo(int fd, int target) {
  if (fd == target) return ::fcntl(fd, F_SETFD, 0) == 0;
  return ::dup2(fd, target) == target;
}

void Limit(int resource, rlim_t soft, rlim_t hard) {
  const rlimit limit{soft, hard};
  ::setrlimit(resource, &limit);
}

[[noreturn]] void ExecHelper(const char* program, char* const* argv, char* const* envp, int input, int output,
                             int nothing, const ChildLimits& limits) {
  if (!MoveTo(input, STDIN_FILENO) || !MoveTo(output, STDOUT_FILENO) || !MoveTo(nothing, STDERR_FILENO)) {
    ::_exit(127);
  }
  ::close_range(3, ~0U, 0);
  // A group of its own, so that whatever it starts goes with it.
  ::setpgid(0, 0);
  sigset_t all;
  ::sigemptyset(&all);
  ::sigprocmask(SIG_SETMASK, &all, nullptr);
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  for (int signal : {SIGPIPE, SIGXCPU, SIGCHLD}) ::sigaction(signal, &byDefault, nullptr);
  const auto seconds = static_cast<rlim_t>(std::chrono::ceil<std::chrono::seconds>(limits.time).count());
  Limit(RLIMIT_CPU, seconds, seconds + 1);
#ifndef KVAREL_ADDRESS_SANITIZER
  // AddressSanitizer reserves terabytes of address space up front, so no limit
  // on it can work: sanitizer builds go without.
  Limit(RLIMIT_AS, limits.memoryBytes, limits.memoryBytes);
#endif
  Limit(RLIMIT_CORE, 0, 0);
  Limit(RLIMIT_NOFILE, kMaxOpenFiles, kMaxOpenFiles);
  Limit(RLIMIT_FSIZE, 0, 0);
  ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
  ::execve(program, argv, envp);
  ::_exit(127);
}

// Reads the helper's output until it ends, a limit is overrun or time is up.
bool ReadOutput(int fd, Clock::time_point deadline, const ChildLimits& limits, std::string& output) {
  char chunk[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(left.count()) + 1);
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return false;
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (output.size() + static_cast<std::size_t>(n) > limits.outputBytes) return false;
    output.append(chunk, static_cast<std::size_t>(n));
  }
}

// True only when the helper is known to have exited with 0 by the deadline;
// one that is still there then is killed. Whatever it started is killed with
// it while it is still unreaped, so its group's number cannot have been given
// to anyone else yet.
bool EndedWell(pid_t child, Clock::time_point deadline) {
  siginfo_t ended{};
  int options = WEXITED | WNOWAIT | WNOHANG;
  bool killed = false;
  for (;;) {
    ended.si_pid = 0;
    const int waited = ::waitid(P_PID, static_cast<id_t>(child), &ended, options);
    if (waited == 0 && ended.si_pid == child) break;
    if (waited < 0 && errno != EINTR) break;
    if (waited == 0 && Clock::now() >= deadline) {
      ::kill(-child, SIGKILL);
      killed = true;
      options = WEXITED | WNOWAIT;
    } else if (waited == 0) {
      ::usleep(1000);
    }
  }
  ::kill(-child, SIGKILL);
  while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  return !killed && ended.si_pid == child && ended.si_code == CLD_EXITED && ended.si_status == 0;
}

}  // namespace

std::optional<std::string> RunHelperProgram(const std::string& program, const std::vector<std::string>& arguments,
                                            int input, const ChildLimits& limits) {
  // Everything the child needs is made before fork: after it, the child may
  // not allocate, since another thread may have held the allocator's lock.
  std::vector<std::string> argvTexts{program};
  argvTexts.insert(argvTexts.end(), arguments.begin(), arguments.end());
  std::vector<std::string> envTexts = HelperEnvironment();
  const std::vector<char*> argv = Pointers(argvTexts);
  const std::vector<char*> envp = Pointers(envTexts);
  const Descriptor nothing(::open("/dev/null", O_RDWR | O_CLOEXEC));
  int fds[2];
  if (input < 0 || nothing.get() < 0 || ::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  Descriptor reading(fds[0]);
  Descriptor writing(fds[1]);
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    ExecHelper(program.c_str(), argv.data(), envp.data(), input, writing.get(), nothing.get(), limits);
  }
  // Here too: the group must exist before it may have to be killed.
  ::setpgid(child, child);
  writing.reset();
  const Clock::time_point deadline = Clock::now() + limits.time;
  std::string output;
  const bool complete = ReadOutput(reading.get(), deadline, limits, output);
  reading.reset();
  if (!complete) ::kill(-child, SIGKILL);
  const bool ended = EndedWell(child, deadline);
  if (!complete || !ended) return std::nullopt;
  return output;
}

std::optional<std::string> RunHelperProgram(const std::string& program, const std::vector<std::string>& arguments,
                                            std::string_view input, const ChildLimits& limits) {
  const Descriptor inputFile(InputFile(input));
  if (inputFile.get() < 0) return std::nullopt;
  return RunHelperProgram(program, arguments, inputFile.get(), limits);
}

}  // namespace platform
