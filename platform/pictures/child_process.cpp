#include "platform/pictures/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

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

// The child's address space may grow by extraBytes over what it inherited.
void LimitAddressSpace(std::size_t extraBytes) {
#ifdef KVAREL_ADDRESS_SANITIZER
  // AddressSanitizer reserves terabytes of address space up front, so no limit
  // on it can work: sanitizer builds go without.
  (void)extraBytes;
#else
  char text[64] = {};
  const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return;
  const unsigned long long pages = std::strtoull(text, nullptr, 10);
  const rlim_t bytes = pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE)) + extraBytes;
  const rlimit limit{bytes, bytes};
  ::setrlimit(RLIMIT_AS, &limit);
#endif
}

// A second line of defence should the parent be gone before it can kill the child.
void LimitProcessorTime(std::chrono::milliseconds time) {
  const rlim_t seconds = static_cast<rlim_t>(std::chrono::ceil<std::chrono::seconds>(time).count()) + 1;
  const rlimit limit{seconds, seconds};
  ::setrlimit(RLIMIT_CPU, &limit);
}

// A crash of the child ends it quietly, without a core file: the parent
// reports the failure.
void DieQuietly() {
  for (int crash : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::signal(crash, SIG_DFL);
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
}

// The input copied to the end of a fresh mapping, followed by a page that may
// not be touched.
char* GuardedCopy(std::string_view input) {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t pages = (input.size() + page - 1) / page + 1;
  void* mapping = ::mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return nullptr;
  char* guard = static_cast<char*>(mapping) + (pages - 1) * page;
  if (::mprotect(guard, page, PROT_NONE) != 0) return nullptr;
  char* copy = guard - input.size();
  std::memcpy(copy, input.data(), input.size());
  return copy;
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

[[noreturn]] void RunChild(ChildWork work, std::string_view input, const ChildLimits& limits, int output) {
  ::signal(SIGPIPE, SIG_DFL);
  DieQuietly();
  LimitAddressSpace(limits.memoryBytes);
  LimitProcessorTime(limits.time);
  bool done = false;
  try {
    char* data = GuardedCopy(input);
    const std::optional<std::string> result = data ? work(data, input.size()) : std::nullopt;
    done = result && WriteAll(output, *result);
  } catch (...) {
    // Counts as a failure like any other.
  }
  // _exit: nothing of the parent's (atexit handlers, buffered streams) may run twice.
  ::_exit(done ? 0 : 1);
}

// Reads the child's output until it ends, a limit is overrun or time is up.
bool ReadOutput(int fd, const ChildLimits& limits, std::string& output) {
  const Clock::time_point deadline = Clock::now() + limits.time;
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

}  // namespace

std::optional<std::string> RunInChildProcess(ChildWork work, std::string_view input, const ChildLimits& limits) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return std::nullopt;
  }
  if (child == 0) {
    ::close(fds[0]);
    RunChild(work, input, limits, fds[1]);
  }
  ::close(fds[1]);
  std::string output;
  const bool complete = ReadOutput(fds[0], limits, output);
  ::close(fds[0]);
  if (!complete) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

}  // namespace platform
