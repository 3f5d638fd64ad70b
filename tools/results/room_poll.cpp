/*
 * Carries the walk's files through the watcher's choice and the parallel reads to its pass,
 * matched by index throughout.
 */
#include "room_poll.h"

#include <utility>

#include "every_core.h"

void PollRoom(RoomWatcher& watcher, const std::vector<std::string>& paths, RoomMoment now) {
  FoundRecords found = FindRecords(paths);
  const std::vector<bool> wanted = watcher.ToRead(found.files);
  std::vector<std::size_t> toRead;
  for (std::size_t i = 0; i < wanted.size(); ++i)
    if (wanted[i]) toRead.push_back(i);
  std::vector<SeenFile> seen(found.files.size());
  // No two k share an element: with toRead {0, 2}, k = 1 fills only seen[2].
  OnEveryCore(toRead.size(), [&](std::size_t k) {
    seen[toRead[k]].read = ReadRecordFile(found.files[toRead[k]], kMaxRecordBytes);
  });
  // Files left unread go too, or Pass could drop them as gone.
  for (std::size_t i = 0; i < seen.size(); ++i) seen[i].file = std::move(found.files[i]);
  watcher.Pass(seen, found, now);
}
