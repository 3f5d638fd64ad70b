#pragma once
// The room's page: one HTML file, whole in itself, that the teacher's browser
// opens from the disk and reloads every few seconds. Its style and its one
// small script are inline, and its security policy lets the browser run just
// those and load nothing at all. Every text from a record is escaped, and none
// goes into the script.
#include <chrono>
#include <ctime>
#include <string>

#include "room_watcher.h"

struct PageTimes {
  std::time_t written = 0;  // by the watcher's own clock
  std::chrono::seconds every{5};
  // The watch has ended: the page says so and no longer counts down.
  bool stopped = false;
};

std::string RoomPage(const RoomView& view, const PageTimes& times);
