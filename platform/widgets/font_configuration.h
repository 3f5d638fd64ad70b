#pragma once
// The system's font configuration, read beside the main thread at start-up so
// that the window shows sooner.
#include <thread>

namespace platform {

// Reads the system's font configuration (several milliseconds of parsing),
// which the first text measured needs. Start it before the toolkit connects to
// the display and join it after.
std::thread ReadFontConfiguration();

}  // namespace platform
