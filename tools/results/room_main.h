#pragma once
// kvarel-results --room: polls the folders and keeps the room's page up to
// date until Ctrl-C or SIGTERM.
#include <chrono>
#include <string>
#include <vector>

struct RoomOptions {
  std::string page;
  std::chrono::seconds every{5};
  std::chrono::seconds since{3 * 3600};
  std::vector<std::string> paths;
};

// 0 when stopped by SIGINT or SIGTERM, the last page in place and saying so;
// 1 when that last page could not be written; 2 when the first could not.
int WatchRoom(const RoomOptions& options);
