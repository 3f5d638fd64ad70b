#include "room_poll.h"

#include <utility>

#include "every_core.h"

void PollRoom(RoomWatcher& watcher, const std::vector<std::string>& paths, RoomMoment now) {
  FoundRecords found = FindRecords(paths);
  const std::vector<bool> wanted = watcher.ToRead(found.files);
  std::vector<std::size_t> toRead;
  for (std::size_t i = 0; i < wanted.size(); ++i)
    if (wanted[i]) toRead.push_back(i);
  std::vector<ParsedFile> seen(found.files.size());
  // Parsed where read, on every core, and the bytes let go at once: a first
  // poll reads the whole share.
  OnEveryCore(toRead.size(), [&](std::size_t k) {
    const FoundFile& file = found.files[toRead[k]];
    seen[toRead[k]].reading = ReadForRoom(ReadRecordFile(file, kMaxRecordBytes), file.path);
  });
  for (std::size_t i = 0; i < seen.size(); ++i) seen[i].file = std::move(found.files[i]);
  watcher.PassParsed(seen, found, now);
}
