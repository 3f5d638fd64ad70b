#include "platform/runtime/share_copy.h"

#include <sys/stat.h>

#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/runtime/durable_file.h"

namespace platform {
namespace {

struct Version {
  off_t size;
  std::timespec modified;
  bool operator==(const Version& other) const {
    return size == other.size && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
  }
};

std::optional<Version> VersionOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return Version{info.st_size, info.st_mtim};
}

// Shared with the thread, which may outlive the program's last wait when the
// share hangs; so it is never destroyed under it.
struct Sharing {
  std::string spool, share;
  CopyInto copy;
  std::mutex mutex;
  std::condition_variable changed;
  unsigned asked = 0, done = 0;
  bool stopped = false;
  // The spool versions copied in this run.
  std::map<std::string, Version> copied;
};

// Same size and second as the share's copy: copied by an earlier run. Shares
// keep coarser times than local disks, so the nanoseconds are not compared.
bool AlreadyInShare(const std::string& share, const std::string& name, const Version& local) {
  const auto there = VersionOf(share + "/" + name);
  return there && there->size == local.size && there->modified.tv_sec == local.modified.tv_sec;
}

void Pass(Sharing& s) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(s.spool, error)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".json" || name.front() == '.') continue;
    const auto local = VersionOf(entry.path().string());
    if (!local) continue;
    const auto known = s.copied.find(name);
    if (known != s.copied.end() ? known->second == *local : AlreadyInShare(s.share, name, *local)) {
      s.copied[name] = *local;
      continue;
    }
    try {
      s.copy(entry.path().string(), s.share);
      s.copied[name] = *local;
    } catch (const std::exception&) {
      // Stays in the spool for the next pass.
    }
  }
}

void Run(std::shared_ptr<Sharing> s) {
  std::unique_lock lock(s->mutex);
  for (;;) {
    s->changed.wait(lock, [&] { return s->stopped || s->done < s->asked; });
    if (s->stopped) return;
    const unsigned target = s->asked;
    lock.unlock();
    Pass(*s);
    lock.lock();
    s->done = target;
    s->changed.notify_all();
  }
}

std::shared_ptr<Sharing>& Current() {
  static auto* current = new std::shared_ptr<Sharing>;
  return *current;
}

}  // namespace

void StartSharing(const std::string& spool, const std::string& share, CopyInto copy) {
  if (auto& old = Current()) {
    std::lock_guard lock(old->mutex);
    old->stopped = true;
    old->changed.notify_all();
  }
  auto s = std::make_shared<Sharing>();
  s->spool = spool;
  s->share = share;
  s->copy = copy ? std::move(copy) : CopyInto(CopyFileInto);
  Current() = s;
  std::thread(Run, s).detach();
  ShareSoon();
}

void ShareSoon() {
  const auto& s = Current();
  if (!s) return;
  std::lock_guard lock(s->mutex);
  ++s->asked;
  s->changed.notify_all();
}

bool WaitForShare(std::chrono::milliseconds limit) {
  const auto& s = Current();
  if (!s) return true;
  std::unique_lock lock(s->mutex);
  const unsigned target = s->asked;
  return s->changed.wait_for(lock, limit, [&] { return s->done >= target; });
}

}  // namespace platform
