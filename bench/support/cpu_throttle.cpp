/*
 * Picks the means of limiting once, in the constructor: a cgroup v2 group, then a v1 one, else
 * signals, which an empty group_ (and so procs_) stands for. The started process calls Enter,
 * which joins the group or opens a new session. Without a group the starter must keep calling
 * Tick, which finds that session's processes through /proc and signals them.
 */
#include "cpu_throttle.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

constexpr int kShareMs = 2;
constexpr int kPeriodMs = 10;

bool Write(const std::string& path, const std::string& text) {
  std::ofstream file(path);
  file << text;
  // The kernel's refusal of a value shows only when the buffer is written out, so this must come
  // before the state is tested.
  file.flush();
  return static_cast<bool>(file);
}

// A group of its own under the mount, held to 20 ms of every 100 ms.
std::string MakeGroup(const std::string& mount, bool version2) {
  const std::string group = mount + "/kvarel-bench-" + std::to_string(::getpid());
  if (::mkdir(group.c_str(), 0755) != 0) return {};
  const bool limited = version2 ? Write(group + "/cpu.max", "20000 100000")
                                : Write(group + "/cpu.cfs_period_us", "100000") &&
                                      Write(group + "/cpu.cfs_quota_us", "20000");
  if (limited) return group;
  ::rmdir(group.c_str());
  return {};
}

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Every process of the session the started one leads: its helpers too.
void SignalSession(pid_t session, int signal) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // The command name stands in parentheses and may itself hold spaces or ')', so the fields are
    // read from after the last one.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int parent = 0, group = 0, sid = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %d %d %d", &state, &parent, &group, &sid) != 4) continue;
    if (sid == session) ::kill(static_cast<pid_t>(std::stol(name)), signal);
  }
}

}  // namespace

CpuThrottle::CpuThrottle() {
  if (std::ifstream("/sys/fs/cgroup/cgroup.controllers").good()) {
    Write("/sys/fs/cgroup/cgroup.subtree_control", "+cpu");
    group_ = MakeGroup("/sys/fs/cgroup", true);
  }
  if (group_.empty() && std::filesystem::exists("/sys/fs/cgroup/cpu/cpu.cfs_quota_us")) {
    group_ = MakeGroup("/sys/fs/cgroup/cpu", false);
  }
  if (!group_.empty()) procs_ = group_ + "/cgroup.procs";
}

CpuThrottle::~CpuThrottle() {
  // The kernel removes only a group without live processes, so they must have ended by now.
  if (!group_.empty()) ::rmdir(group_.c_str());
}

std::string CpuThrottle::How() const {
  if (group_.empty()) return "SIGSTOP/SIGCONT duty cycle of the session, 2 ms of every 10 ms";
  return "control group " + group_ + ", 20000 us of every 100000 us";
}

void CpuThrottle::Enter() const {
  if (procs_.empty()) {
    ::setsid();
    return;
  }
  const int fd = ::open(procs_.c_str(), O_WRONLY);
  if (fd < 0) ::_exit(126);
  // A 0 stands for the writing process itself, so no pid has to be formatted between fork and
  // exec.
  if (::write(fd, "0", 1) != 1) ::_exit(126);
  ::close(fd);
}

int CpuThrottle::Tick(pid_t started) {
  if (!group_.empty()) return -1;
  const long long now = NowMs();
  // switchAt_ starts at 0, so the first call stops the session: at 1000 ms it returns 8, and at
  // 1008 it continues the session and returns 2.
  if (now >= switchAt_) {
    running_ = !running_;
    SignalSession(started, running_ ? SIGCONT : SIGSTOP);
    switchAt_ = now + (running_ ? kShareMs : kPeriodMs - kShareMs);
  }
  return static_cast<int>(switchAt_ - now);
}
