#include "room_poll.h"

#include <utility>

#include "every_core.h"

namespace {

// Files handed to the watcher at a time: enough to keep every core busy, few
// enough that a first poll never holds the whole share's list.
constexpr std::size_t kBatch = 2048;

}  // namespace

void PollRoom(RoomWatcher& watcher, const std::vector<std::string>& paths, RoomMoment now,
              std::optional<std::time_t> wallNow) {
  const std::optional<std::int64_t> oldBefore =
      wallNow ? watcher.OldBefore(*wallNow) : std::nullopt;
  std::vector<FoundFile> batch;
  const auto take = [&] {
    const std::vector<bool> wanted = watcher.ToRead(batch);
    std::vector<std::size_t> toRead;
    for (std::size_t i = 0; i < wanted.size(); ++i)
      if (wanted[i]) toRead.push_back(i);
    std::vector<ParsedFile> seen(batch.size());
    // Parsed where read, on every core, and the bytes let go at once.
    OnEveryCore(toRead.size(), [&](std::size_t k) {
      const FoundFile& file = batch[toRead[k]];
      seen[toRead[k]].reading =
          ReadForRoom(ReadRecordFile(file, kMaxRecordBytes), file.path, oldBefore);
    });
    for (std::size_t i = 0; i < seen.size(); ++i) seen[i].file = std::move(batch[i]);
    watcher.Take(seen, now);
    batch.clear();
  };
  const FoundRecords found = WalkRecords(paths, [&](FoundFile&& file) {
    if (watcher.Settled(file)) return;
    batch.push_back(std::move(file));
    if (batch.size() == kBatch) take();
  });
  take();
  watcher.EndPass(found, now);
}
