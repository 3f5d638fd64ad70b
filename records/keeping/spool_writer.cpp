/*
 * Queues file writes by path and makes them one at a time on a single detached thread, started by
 * the first request. The queue, the counters and the latest outcome sit in one object under one
 * mutex, and one condition variable wakes both that thread and those who wait for it.
 */
#include "records/keeping/spool_writer.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include <fcntl.h>

#include "platform/runtime/descriptor.h"
#include "platform/runtime/durable_file.h"

namespace records {
namespace {

struct Pending {
  std::string folder, bytes;
  std::function<void()> done;
};

// Never destroyed: the thread may still be writing when the program ends.
struct Writer {
  std::mutex mutex;
  std::condition_variable changed;
  std::map<std::string, Pending> pending;
  unsigned asked = 0, made = 0;
  std::optional<std::string> failure;
  bool started = false;
};

Writer& TheWriter() {
  static auto* writer = new Writer;
  return *writer;
}

void Run(Writer& w) {
  std::unique_lock lock(w.mutex);
  for (;;) {
    w.changed.wait(lock, [&] { return !w.pending.empty(); });
    // Taken out of the map, so the same path can be queued again while this version is written
    // without the lock.
    auto node = w.pending.extract(w.pending.begin());
    lock.unlock();
    std::optional<std::string> failure;
    try {
      platform::MakePrivateFolder(node.mapped().folder);
      platform::WriteFileDurably(node.key(), node.mapped().bytes);
    } catch (const std::exception& error) {
      failure = error.what();
    }
    if (!failure && node.mapped().done) node.mapped().done();
    lock.lock();
    w.failure = failure;
    // The count jumps, since replaced requests get no write of their own: three quick requests for
    // one path may take one write, and made goes from 0 to 3.
    if (w.pending.empty()) w.made = w.asked;
    w.changed.notify_all();
  }
}

}  // namespace

void WriteSoon(const std::string& folder, const std::string& path, std::string bytes,
               std::function<void()> done) {
  Writer& w = TheWriter();
  std::lock_guard lock(w.mutex);
  if (!w.started) {
    std::thread(Run, std::ref(w)).detach();
    w.started = true;
  }
  w.pending[path] = Pending{folder, std::move(bytes), std::move(done)};
  ++w.asked;
  // Waiters share this condition, so waking just one could miss the writer.
  w.changed.notify_all();
}

void RemoveSpoolLeftovers(const std::string& folder) {
  const platform::Descriptor open(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (open.get() >= 0) platform::RemoveTemporaries(open.get());
}

WritesOutcome WaitForWrites(std::chrono::milliseconds limit) {
  Writer& w = TheWriter();
  std::unique_lock lock(w.mutex);
  const unsigned target = w.asked;
  const bool finished = w.changed.wait_for(lock, limit, [&] { return w.made >= target; });
  return {finished, w.failure};
}

}  // namespace records
