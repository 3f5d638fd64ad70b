// Runs a command and prints its peak resident memory in KiB on the last line
// of standard error; exits as the command did. A child reports the peak of
// the process it was forked from as its own until that process's memory is
// gone, so a bench run from a large interpreter starts the measured command
// through this small one.
//
// A TERM signal sent to it is passed on to the command.
//
// Usage: bench_report_scale_peak COMMAND [ARGUMENT...]
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

volatile pid_t child = 0;

void PassOn(int signal) {
  if (child > 0) kill(child, signal);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  struct sigaction action {};
  action.sa_handler = PassOn;
  sigaction(SIGTERM, &action, nullptr);
  child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  pid_t ended;
  while ((ended = wait4(child, &status, 0, &usage)) < 0 && errno == EINTR) {
  }
  if (ended != child) return 2;
  std::fprintf(stderr, "%ld\n", usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
