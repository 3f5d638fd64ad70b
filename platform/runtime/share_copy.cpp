#include "platform/runtime/share_copy.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/runtime/paths.h"

namespace platform {
namespace {

// Shared with the thread, which outlives the program's last wait when a copier
// hangs; so it is never destroyed under it.
struct Sharing {
  std::string spool, share, copier;
  std::mutex mutex;
  std::condition_variable changed;
  unsigned asked = 0, done = 0;
  bool stopped = false;
};

// What the copier may know of this process's environment: nothing but the
// sanitizers' settings in a sanitizer build.
std::vector<std::string> CopierEnvironment() {
  std::vector<std::string> kept;
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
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

// Starts the copier in a session of its own, with nothing of this process
// open in it: a copier left behind holds neither the window's connection nor
// the pipes that whoever started the program reads to their end.
pid_t StartCopier(const Sharing& s) {
  std::vector<std::string> argvTexts{s.copier, s.spool, s.share};
  std::vector<std::string> envTexts = CopierEnvironment();
  const std::vector<char*> argv = Pointers(argvTexts);
  const std::vector<char*> envp = Pointers(envTexts);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawnattr_init(&attributes);
  ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_adddup2(&actions, 1, 2);
  ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  sigset_t none, byDefault;
  ::sigemptyset(&none);
  ::sigemptyset(&byDefault);
  for (int signal : {SIGPIPE, SIGALRM, SIGCHLD, SIGHUP, SIGINT, SIGTERM}) ::sigaddset(&byDefault, signal);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setsigdefault(&attributes, &byDefault);
  ::posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t child = -1;
  if (::posix_spawn(&child, s.copier.c_str(), &actions, &attributes, argv.data(), envp.data()) != 0)
    child = -1;
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  return child;
}

// Waiting here is no copying: a thread in waitpid ends with the program
// whatever the copier is stuck in.
void AwaitCopier(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

void Run(std::shared_ptr<Sharing> s) {
  std::unique_lock lock(s->mutex);
  for (;;) {
    s->changed.wait(lock, [&] { return s->stopped || s->done < s->asked; });
    if (s->stopped) return;
    // Requests made while a copier runs are served by the next one.
    const unsigned target = s->asked;
    lock.unlock();
    const pid_t child = StartCopier(*s);
    if (child > 0) AwaitCopier(child);
    lock.lock();
    s->done = target;
    s->changed.notify_all();
  }
}

// The sharing the next request goes to; the writer's thread asks while the
// window's thread may start a new one.
std::mutex CurrentMutex;
std::shared_ptr<Sharing>* CurrentSharing = new std::shared_ptr<Sharing>;

std::shared_ptr<Sharing> Current() {
  std::lock_guard lock(CurrentMutex);
  return *CurrentSharing;
}

}  // namespace

std::string ShareCopierPath() {
  return HelperProgramPath(ShareCopierName, KVAREL_SHARE_COPIER_FROM_BIN);
}

void StartSharing(const std::string& spool, const std::string& share, const std::string& copier) {
  auto s = std::make_shared<Sharing>();
  s->spool = spool;
  s->share = share;
  s->copier = copier;
  std::shared_ptr<Sharing> old;
  {
    std::lock_guard lock(CurrentMutex);
    old = std::exchange(*CurrentSharing, s);
  }
  if (old) {
    std::lock_guard lock(old->mutex);
    old->stopped = true;
    old->changed.notify_all();
  }
  std::thread(Run, s).detach();
  ShareSoon();
}

void ShareSoon() {
  const auto s = Current();
  if (!s) return;
  std::lock_guard lock(s->mutex);
  ++s->asked;
  s->changed.notify_all();
}

bool WaitForShare(std::chrono::milliseconds limit) {
  const auto s = Current();
  if (!s) return true;
  std::unique_lock lock(s->mutex);
  const unsigned target = s->asked;
  return s->changed.wait_for(lock, limit, [&] { return s->done >= target; });
}

}  // namespace platform
