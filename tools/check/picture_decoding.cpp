#include "picture_decoding.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "platform/pictures/picture_probe.h"
#include "platform/runtime/paths.h"

extern char** environ;

namespace {

// Far above what the loader's own budgets let a picture take.
constexpr auto kProbeTime = std::chrono::seconds(20);

// Next to the checker in a build, in the package's folder for helpers once
// installed.
std::string ProbePath() {
  return platform::HelperProgramPath("kvarel-picture-probe", KVAREL_PICTURE_PROBE_FROM_BIN);
}

PictureVerdict NotShown(std::string why) { return {PictureVerdict::kNotShown, std::move(why)}; }

}  // namespace

PictureVerdict ProbePicture(const std::string& folder, const std::string& picture) {
  const std::string probe = ProbePath();
  // A build without the window has no decoders: only presence is checked.
  if (::access(probe.c_str(), X_OK) != 0) return {};
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return NotShown("рисунок не проверить: нет канала к kvarel-picture-probe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The program opens its pictures from its current folder, the test's.
  posix_spawn_file_actions_addchdir_np(&actions, folder.empty() ? "." : folder.c_str());
  char* const argv[] = {const_cast<char*>(probe.c_str()), const_cast<char*>(picture.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, probe.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return NotShown("рисунок не проверить: не запустить " + probe);
  }

  std::string said;
  const auto deadline = std::chrono::steady_clock::now() + kProbeTime;
  bool late = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      late = true;
      break;
    }
    pollfd wait{out[0], POLLIN, 0};
    const int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (said.size() < 64 * 1024) said.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  if (late) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return NotShown("рисунок не проверить: kvarel-picture-probe потерян");
  }
  if (late) return NotShown("рисунок читается дольше " + std::to_string(kProbeTime.count()) + " с");
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == kProbeShown) return {};
  if (code == kProbeOutside) return {PictureVerdict::kOutside, {}};
  if (code == kProbeNotShown && !said.empty()) return NotShown(said);
  return NotShown("рисунок не загружается (проверка прервана)");
}
