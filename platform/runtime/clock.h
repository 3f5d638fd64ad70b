#pragma once
// The one clock of the program: the local time of day. Tests set it.
#include <cstdint>
#include <functional>

namespace platform {

// Milliseconds since local midnight.
std::int64_t MillisecondsOfDay();
// Whole seconds since local midnight, milliseconds dropped.
std::int32_t TimeOfDay();

// Replaces the system clock (milliseconds since midnight); an empty function
// restores it.
void SetClockForTests(std::function<std::int64_t()> millisecondsOfDay);

}  // namespace platform
