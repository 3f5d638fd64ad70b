// Closing the program's memory: in a child of its own, since it lasts for the
// rest of the process.
#include "platform/runtime/process_guard.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace {

// What the child found, as its exit code: 0 when all holds.
int InChild(int (*check)()) {
  const pid_t child = fork();
  if (child == 0) _exit(check());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(KeepMemoryPrivate, NoOtherProcessMayReadItAndNoCoreIsLeft) {
  EXPECT_EQ(InChild([] {
              if (prctl(PR_GET_DUMPABLE) != 1) return 1;  // as it was before
              platform::KeepMemoryPrivate();
              rlimit core{};
              getrlimit(RLIMIT_CORE, &core);
              if (prctl(PR_GET_DUMPABLE) != 0) return 2;
              if (core.rlim_cur != 0 || core.rlim_max != 0) return 3;
              return 0;
            }),
            0);
}

// /proc/PID/mem of a process that kept its memory private belongs to root
// alone: another process of the same account cannot open it.
TEST(KeepMemoryPrivate, ItsMemoryCannotBeOpenedByTheSameAccount) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run both processes as another account";
  EXPECT_EQ(InChild([] {
              if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) return 1;
              int ready[2];
              if (pipe(ready) != 0) return 2;
              const pid_t guarded = fork();
              if (guarded == 0) {
                platform::KeepMemoryPrivate();
                char done = 0;
                if (write(ready[1], &done, 1) != 1) _exit(1);
                pause();
                _exit(0);
              }
              char done = 0;
              if (read(ready[0], &done, 1) != 1) return 3;
              std::ifstream memory("/proc/" + std::to_string(guarded) + "/mem", std::ios::binary);
              const bool opened = memory.is_open();
              kill(guarded, SIGKILL);
              waitpid(guarded, nullptr, 0);
              return opened ? 4 : 0;
            }),
            0);
}

}  // namespace
