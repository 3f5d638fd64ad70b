#include "environment.h"

#include <cstdlib>
#include <set>
#include <string_view>

extern char** environ;

namespace {

// What the display, the session bus and the account need; the two Qt switches
// only turn the accessibility bridge on, for a screen reader.
const std::set<std::string_view> kKept = {
    "DISPLAY", "XAUTHORITY",      "HOME", "USER", "LOGNAME", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS",
    "QT_ACCESSIBILITY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON",
};

// A locale named by a path would have the C library read locale files the
// account chose.
bool Language(std::string_view name, std::string_view value) {
  const bool language = name == "LANG" || name == "LANGUAGE" || name.rfind("LC_", 0) == 0;
  return language && value.find('/') == std::string_view::npos;
}

}  // namespace

std::vector<std::string> ExamEnvironment(const std::vector<std::string>& entries) {
  std::vector<std::string> kept;
  std::set<std::string, std::less<>> names;
  for (const std::string& entry : entries) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos || equals == 0) continue;
    const std::string_view name = std::string_view(entry).substr(0, equals);
    const std::string_view value = std::string_view(entry).substr(equals + 1);
    // getenv finds the first of two entries of a name; so does this.
    if (!names.emplace(name).second) continue;
    if (kKept.count(name) != 0 || Language(name, value)) kept.push_back(entry);
  }
  kept.push_back(std::string("PATH=") + kExamPath);
  return kept;
}

void UseExamEnvironment() {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
  const std::vector<std::string> kept = ExamEnvironment(entries);
  clearenv();
  for (const std::string& entry : kept) {
    const std::size_t equals = entry.find('=');
    setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1);
  }
}
