#pragma once
// One poll of the folders for the room's page: the walk, then only the files
// the watcher asks for, read on every core. An unchanged file is not opened,
// which is what keeps a pass over a day's share short.
#include <string>
#include <vector>

#include "room_watcher.h"

void PollRoom(RoomWatcher& watcher, const std::vector<std::string>& paths, RoomMoment now);
