#pragma once
// Where and when a result was made: the station, the account, the local time.
#include <ctime>
#include <string>

namespace platform {

std::string HostName();
std::string LoginName();

// ISO 8601 local date and time with the UTC offset: 2026-12-15T09:41:07+03:00.
std::string IsoLocalTime(std::time_t when);
// The same moment for a file name: 2026-12-15_09-41-07.
std::string FileNameLocalTime(std::time_t when);

}  // namespace platform
