#include "platform/runtime/share_copy.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/runtime/paths.h"
#include "platform/runtime/process_runner.h"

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

// The copier starts in a session of its own, with nothing of this process
// open in it and nothing of its environment but the sanitizers' settings: a
// copier left behind holds neither the window's connection nor the pipes that
// whoever started the program reads to their end. Waiting for it here is no
// copying: a thread that waits ends with the program whatever the copier is
// stuck in.
void RunCopier(const Sharing& s) {
  ProcessOptions copier;
  copier.program = s.copier;
  copier.arguments = {s.spool, s.share};
  copier.environment = std::vector<std::string>{};
  copier.input = copier.output = copier.errors = Stream::Nothing;
  copier.grouping = Grouping::OwnSession;
  RunProcess(copier);
}

void Run(std::shared_ptr<Sharing> s) {
  std::unique_lock lock(s->mutex);
  for (;;) {
    s->changed.wait(lock, [&] { return s->stopped || s->done < s->asked; });
    if (s->stopped) return;
    // Requests made while a copier runs are served by the next one.
    const unsigned target = s->asked;
    lock.unlock();
    RunCopier(*s);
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

// One look at a folder, shared with its thread, which may outlive the wait.
struct Look {
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  std::optional<LookAnswer> answer;
};

// A claim asked for, shared with its thread, which may outlive the wait.
struct ClaimAsked {
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  std::optional<std::string> answer;
};

void RunClaim(std::shared_ptr<ClaimAsked> asked, ProcessOptions options) {
  const ProcessResult result = RunProcess(options);
  std::lock_guard lock(asked->mutex);
  if (result.Succeeded()) asked->answer = result.output;
  asked->done = true;
  asked->changed.notify_all();
}

// What a copier said before it ended, was stopped or said too much is used
// as far as it is whole; one that could not read the folder said nothing.
void RunLook(std::shared_ptr<Look> look, ProcessOptions options) {
  const ProcessResult result = RunProcess(options);
  std::optional<LookAnswer> answer;
  const bool refused = result.outcome == ProcessResult::Ended && result.exitCode != 0;
  if (result.outcome != ProcessResult::NotStarted && !refused) answer = ReadLookAnswer(result.output);
  std::lock_guard lock(look->mutex);
  look->answer = std::move(answer);
  look->done = true;
  look->changed.notify_all();
}

// A copier killed at its deadline is reaped within this.
constexpr std::chrono::milliseconds kReapWait(150);

}  // namespace

std::string ShareCopierPath() {
  return HelperProgramPath(kShareCopierName, KVAREL_SHARE_COPIER_FROM_BIN);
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

std::string SharedFolder() {
  const auto s = Current();
  return s ? s->share : std::string();
}

std::vector<std::optional<LookAnswer>> LookAtFolders(const std::vector<std::string>& folders,
                                                     const std::string& testSha256, std::chrono::milliseconds limit,
                                                     const std::string& copier) {
  const auto deadline = std::chrono::steady_clock::now() + limit + kReapWait;
  std::vector<std::shared_ptr<Look>> looks;
  for (const std::string& folder : folders) {
    ProcessOptions options;
    options.program = copier;
    options.arguments = {kLookArgument, folder, testSha256};
    options.environment = std::vector<std::string>{};
    options.input = options.errors = Stream::Nothing;
    options.output = Stream::Captured;
    options.outputBytes = kMaxLookAnswerBytes;
    options.grouping = Grouping::OwnGroup;
    options.time = limit;
    looks.push_back(std::make_shared<Look>());
    std::thread(RunLook, looks.back(), std::move(options)).detach();
  }
  std::vector<std::optional<LookAnswer>> found;
  for (const auto& look : looks) {
    std::unique_lock lock(look->mutex);
    look->changed.wait_until(lock, deadline, [&] { return look->done; });
    found.push_back(look->done ? std::move(look->answer) : std::nullopt);
  }
  return found;
}

bool WaitForShare(std::chrono::milliseconds limit) {
  const auto s = Current();
  if (!s) return true;
  std::unique_lock lock(s->mutex);
  const unsigned target = s->asked;
  return s->changed.wait_for(lock, limit, [&] { return s->done >= target; });
}

std::optional<std::string> AskToClaim(const std::string& share, const std::string& recordName, int recordClaim,
                                      std::chrono::milliseconds limit, const std::string& copier) {
  ProcessOptions options;
  options.program = copier;
  options.arguments = {kClaimArgument, share, recordName, std::to_string(recordClaim)};
  options.environment = std::vector<std::string>{};
  options.input = options.errors = Stream::Nothing;
  options.output = Stream::Captured;
  options.outputBytes = 4096;
  options.grouping = Grouping::OwnGroup;
  options.time = limit;
  auto asked = std::make_shared<ClaimAsked>();
  std::thread(RunClaim, asked, std::move(options)).detach();
  std::unique_lock lock(asked->mutex);
  asked->changed.wait_for(lock, limit, [&] { return asked->done; });
  return asked->done ? asked->answer : std::nullopt;
}

}  // namespace platform
