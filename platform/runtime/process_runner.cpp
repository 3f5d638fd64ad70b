#include "platform/runtime/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/runtime/descriptor.h"

#if defined(__SANITIZE_ADDRESS__)
#define KVAREL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVAREL_ADDRESS_SANITIZER 1
#endif
#endif

extern char** environ;

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> KeptEnvironment(std::vector<std::string> names) {
  names.insert(names.end(), {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"});
  std::vector<std::string> kept;
  for (const std::string& name : names) {
    if (const char* value = std::getenv(name.c_str())) kept.push_back(name + "=" + value);
  }
  return kept;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The program a shell would run for name; name itself when none is found, so
// that the start fails.
std::string Found(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  const std::string folders = path != nullptr ? path : "/bin:/usr/bin";
  std::size_t from = 0;
  for (;;) {
    const std::size_t to = std::min(folders.find(':', from), folders.size());
    const std::string folder = to == from ? "." : folders.substr(from, to - from);
    const std::string candidate = folder + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (to == folders.size()) return name;
    from = to + 1;
  }
}

// Everything the child does between fork and exec, made ready before fork.
struct Plan {
  const char* program;
  char* const* argv;
  char* const* envp;
  int input, output, errors;  // moved to 0, 1 and 2; -1 keeps this process's
  const char* folder;         // or nullptr
  Grouping grouping;
  const Confinement* confinement;
  rlim_t seconds;  // of processor time, when confined
  int failure;     // tells the parent why the start failed; closed by exec
};

// In the child between fork and exec: only async-signal-safe calls.
bool MoveTo(int fd, int target) {
  if (fd < 0) return true;
  if (fd == target) return ::fcntl(fd, F_SETFD, 0) == 0;
  return ::dup2(fd, target) == target;
}

void Limit(int resource, rlim_t soft, rlim_t hard) {
  const rlimit limit{soft, hard};
  ::setrlimit(resource, &limit);
}

[[noreturn]] void Fail(int failure) {
  const int error = errno;
  [[maybe_unused]] const ssize_t told = ::write(failure, &error, sizeof error);
  ::_exit(127);
}

[[noreturn]] void StartChild(const Plan& plan) {
  if (!MoveTo(plan.input, STDIN_FILENO) || !MoveTo(plan.output, STDOUT_FILENO) ||
      !MoveTo(plan.errors, STDERR_FILENO)) {
    Fail(plan.failure);
  }
  ::close_range(3, static_cast<unsigned>(plan.failure) - 1, 0);
  ::close_range(static_cast<unsigned>(plan.failure) + 1, ~0U, 0);
  if (plan.grouping == Grouping::OwnGroup) ::setpgid(0, 0);
  if (plan.grouping == Grouping::OwnSession) ::setsid();
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  for (int signal : {SIGPIPE, SIGXCPU, SIGALRM, SIGCHLD, SIGHUP, SIGINT, SIGTERM})
    ::sigaction(signal, &byDefault, nullptr);
  if (plan.folder != nullptr && ::chdir(plan.folder) != 0) Fail(plan.failure);
  if (const Confinement* confinement = plan.confinement) {
    if (plan.seconds > 0) Limit(RLIMIT_CPU, plan.seconds, plan.seconds + 1);
#ifndef KVAREL_ADDRESS_SANITIZER
    // AddressSanitizer reserves terabytes of address space up front, so no
    // limit on it can work.
    Limit(RLIMIT_AS, confinement->memoryBytes, confinement->memoryBytes);
#endif
    Limit(RLIMIT_CORE, 0, 0);
    Limit(RLIMIT_NOFILE, confinement->openFiles, confinement->openFiles);
    Limit(RLIMIT_FSIZE, 0, 0);
    ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
  }
  ::execve(plan.program, plan.argv, plan.envp);
  Fail(plan.failure);
}

// Reads the program's output until it ends, a limit is overrun or time is up.
ProcessResult::Outcome ReadOutput(int fd, std::optional<Clock::time_point> deadline,
                                  std::size_t limit, std::string& output) {
  char chunk[65536];
  for (;;) {
    int wait = -1;
    if (deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
      if (left.count() <= 0) return ProcessResult::TimedOut;
      wait = static_cast<int>(left.count()) + 1;
    }
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, wait);
    if (polled < 0 && errno == EINTR) continue;
    if (polled < 0) return ProcessResult::Lost;
    if (polled == 0) return ProcessResult::TimedOut;
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ProcessResult::Lost;
    if (n == 0) return ProcessResult::Ended;
    if (output.size() + static_cast<std::size_t>(n) > limit) return ProcessResult::TooMuchOutput;
    output.append(chunk, static_cast<std::size_t>(n));
  }
}

// Waits for the child's end, killing it at the deadline. A group of its own
// is killed whole once it has ended, while it is still unreaped, so that the
// group's number cannot have been given to anyone else yet.
ProcessResult::Outcome AwaitEnd(pid_t child, std::optional<Clock::time_point> deadline,
                                Grouping grouping, int& exitCode) {
  const pid_t target = grouping == Grouping::Inherited ? child : -child;
  siginfo_t ended{};
  int options = WEXITED | WNOWAIT | (deadline ? WNOHANG : 0);
  bool killed = false;
  for (;;) {
    ended.si_pid = 0;
    const int waited = ::waitid(P_PID, static_cast<id_t>(child), &ended, options);
    if (waited == 0 && ended.si_pid == child) break;
    if (waited < 0 && errno != EINTR) break;
    if (waited == 0 && Clock::now() >= *deadline) {
      ::kill(target, SIGKILL);
      killed = true;
      options = WEXITED | WNOWAIT;
    } else if (waited == 0) {
      ::usleep(1000);
    }
  }
  if (grouping == Grouping::OwnGroup) ::kill(-child, SIGKILL);
  while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  if (ended.si_pid != child) return ProcessResult::Lost;
  if (killed) return ProcessResult::TimedOut;
  exitCode = ended.si_code == CLD_EXITED ? ended.si_status : -1;
  return ProcessResult::Ended;
}

// The processor time a confined program gets: its own, or its deadline's.
rlim_t ProcessorSeconds(const ProcessOptions& options) {
  if (options.confinement && options.confinement->processorTime.count() > 0) {
    return static_cast<rlim_t>(options.confinement->processorTime.count());
  }
  return options.time ? static_cast<rlim_t>(std::chrono::ceil<std::chrono::seconds>(*options.time).count()) : 0;
}

// The file a stream becomes in the child, or -1 to keep this process's.
int ChildEnd(Stream stream, int nothing, int file) {
  switch (stream) {
    case Stream::Inherited:
      return -1;
    case Stream::Nothing:
      return nothing;
    case Stream::Captured:
    case Stream::File:
      return file;
  }
  return -1;
}

}  // namespace

ProcessResult RunProcess(const ProcessOptions& options) {
  ProcessResult result;
  // Everything the child needs is made before fork: after it, the child may
  // not allocate, since another thread may have held the allocator's lock.
  const std::string program = options.searchPath ? Found(options.program) : options.program;
  std::vector<std::string> argvTexts{options.program};
  argvTexts.insert(argvTexts.end(), options.arguments.begin(), options.arguments.end());
  std::vector<std::string> envTexts;
  if (options.environment) envTexts = KeptEnvironment(*options.environment);
  const std::vector<char*> argv = Pointers(argvTexts);
  const std::vector<char*> envp = Pointers(envTexts);

  const Descriptor nothing(::open("/dev/null", O_RDWR | O_CLOEXEC));
  Descriptor reading, writing;
  int fds[2];
  if (options.output == Stream::Captured) {
    if (::pipe2(fds, O_CLOEXEC) != 0) return result;
    reading = Descriptor(fds[0]);
    writing = Descriptor(fds[1]);
  }
  if (::pipe2(fds, O_CLOEXEC) != 0) return result;
  Descriptor failureReading(fds[0]);
  // Above the standard files, which the child replaces before it closes the rest.
  Descriptor failureWriting(::fcntl(fds[1], F_DUPFD_CLOEXEC, 3));
  ::close(fds[1]);
  if (nothing.get() < 0 || failureWriting.get() < 0) return result;
  if (options.input == Stream::File && options.inputFile < 0) return result;

  const Plan plan{program.c_str(),
                  argv.data(),
                  options.environment ? envp.data() : environ,
                  ChildEnd(options.input, nothing.get(), options.inputFile),
                  ChildEnd(options.output, nothing.get(), writing.get()),
                  ChildEnd(options.errors, nothing.get(), -1),
                  options.folder.empty() ? nullptr : options.folder.c_str(),
                  options.grouping,
                  options.confinement ? &*options.confinement : nullptr,
                  ProcessorSeconds(options),
                  failureWriting.get()};
  const pid_t child = ::fork();
  if (child < 0) return result;
  if (child == 0) StartChild(plan);
  std::optional<Clock::time_point> deadline;
  if (options.time) deadline = Clock::now() + *options.time;
  // Here too: the group must exist before it may have to be killed.
  if (options.grouping == Grouping::OwnGroup) ::setpgid(child, child);
  writing.reset();
  failureWriting.reset();
  int error = 0;
  ssize_t told;
  while ((told = ::read(failureReading.get(), &error, sizeof error)) < 0 && errno == EINTR) {
  }
  if (told > 0) {
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return result;
  }

  ProcessResult::Outcome read = ProcessResult::Ended;
  if (options.output == Stream::Captured) {
    read = ReadOutput(reading.get(), deadline, options.outputBytes, result.output);
    reading.reset();
    if (read != ProcessResult::Ended)
      ::kill(options.grouping == Grouping::Inherited ? child : -child, SIGKILL);
  }
  result.outcome = AwaitEnd(child, deadline, options.grouping, result.exitCode);
  if (read != ProcessResult::Ended) {
    result.outcome = read;
    result.exitCode = -1;
  }
  return result;
}

}  // namespace platform
