#pragma once
// One poll of the folders for the room's page: the walk, then only the files
// the watcher asks for, read on every core. An unchanged file is not opened,
// which is what keeps a pass over a day's share short.
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "room_watcher.h"

// Given the wall clock, the first poll keeps of a record no page can show
// only what tells it again: a share of years costs a few tens of bytes a file.
void PollRoom(RoomWatcher& watcher, const std::vector<std::string>& paths, RoomMoment now,
              std::optional<std::time_t> wallNow = std::nullopt);
