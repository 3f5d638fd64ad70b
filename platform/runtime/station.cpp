/*
 * Names the machine and the account, and formats a moment in local time through localtime_r and
 * strftime, as ISO 8601 or for a file name.
 */
#include "platform/runtime/station.h"

#include <pwd.h>
#include <unistd.h>

#include <QString>
#include <cstdlib>

namespace platform {
namespace {

std::tm Local(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return local;
}

std::string Format(const std::tm& local, const char* format) {
  char buffer[64];
  const std::size_t n = std::strftime(buffer, sizeof buffer, format, &local);
  return std::string(buffer, n);
}

}  // namespace

std::string HostName() {
  char name[256] = {};
  // The last byte is held back and stays zero, since a truncated name may come without a
  // terminator.
  if (::gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

std::string LoginName() {
  // The account database goes first, by effective user; USER only serves when it has no entry.
  if (const passwd* entry = ::getpwuid(::geteuid())) return entry->pw_name;
  const char* user = std::getenv("USER");
  return user ? user : "";
}

std::string IsoLocalTime(std::time_t when) {
  const std::tm local = Local(when);
  // %z gives +0300; ISO 8601 with a colon reads +03:00.
  const std::string zone = Format(local, "%z");
  return Format(local, "%Y-%m-%dT%H:%M:%S") + zone.substr(0, 3) + ":" + zone.substr(3);
}

std::string FileNameLocalTime(std::time_t when) { return Format(Local(when), "%Y-%m-%d_%H-%M-%S"); }

}  // namespace platform
