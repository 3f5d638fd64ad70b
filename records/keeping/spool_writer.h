#pragma once
// Durable writes off the window's thread: a sync to disk takes tens of
// milliseconds, too long for a press. Only the newest version of each file
// matters, so one still waiting is replaced by a newer one.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace records {

// Makes folder (private) and writes bytes into path durably, on the writer's
// thread; then runs done there.
void WriteSoon(const std::string& folder, const std::string& path, std::string bytes,
               std::function<void()> done = {});

struct WritesOutcome {
  bool finished;                       // every write asked for so far has been made or has failed
  std::optional<std::string> failure;  // why the latest write failed
};

// Removes what writes into the spool left when the program was killed; at
// start-up, before the first write.
void RemoveSpoolLeftovers(const std::string& folder);

// Waits up to limit for the writes asked for so far.
WritesOutcome WaitForWrites(std::chrono::milliseconds limit);

}  // namespace records
