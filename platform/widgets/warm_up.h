#pragma once
// Start-up work that runs beside the main thread, so that the window shows
// sooner.
#include <thread>

namespace platform {

// Reads the system's font configuration (several milliseconds of parsing),
// which the first text measured needs. Start it before the toolkit connects to
// the display and join it after.
std::thread ReadFontConfiguration();

// Connects to the session bus, which the accessibility bridge waits for when
// the first control announces itself; with no bus running, one is started.
// Start it once the toolkit exists and join it when the program ends; an empty
// thread on platforms without the bridge.
std::thread ConnectSessionBus();

}  // namespace platform
