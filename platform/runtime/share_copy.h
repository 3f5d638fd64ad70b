#pragma once
// Copies the records of the local spool into a shared folder on a thread of
// its own: a share that is missing, full or hanging never holds up the window.
// What could not be copied is tried again at the next request, and at the next
// program start.
#include <chrono>
#include <functional>
#include <string>

namespace platform {

// Copies one file into a folder under its own name; throws when it cannot.
using CopyInto = std::function<void(const std::string& file, const std::string& folder)>;

// Starts the copying thread and asks it for a first pass, which takes what an
// earlier run left behind. Replaces a sharing started before.
void StartSharing(const std::string& spool, const std::string& share, CopyInto copy = {});

// Asks for a pass over the spool; returns at once.
void ShareSoon();

// Waits up to limit until the passes asked for so far are done; false when the
// share is still busy (the program then ends without it).
bool WaitForShare(std::chrono::milliseconds limit);

}  // namespace platform
