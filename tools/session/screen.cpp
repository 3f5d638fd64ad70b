#include "screen.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/widgets/controls.h"

extern char** environ;

namespace {

std::string Hex(platform::Color color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", color.r, color.g, color.b);
  return text;
}

// The exam goes on without these touches, so a failure is only left to the
// tool's own message on the session's error output.
void RunAndWait(std::vector<std::string> command) {
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return;
  int status = 0;
  waitpid(child, &status, 0);
}

// The X server resets when its last client leaves, and a reset undoes the
// settings. A connection left open across exec lives as long as the program.
void HoldDisplay() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) {
    xcb_disconnect(connection);
    return;
  }
  const int descriptor = xcb_get_file_descriptor(connection);
  fcntl(descriptor, F_SETFD, fcntl(descriptor, F_GETFD) & ~FD_CLOEXEC);
}

}  // namespace

void PrepareScreen() {
  HoldDisplay();
  RunAndWait({"xsetroot", "-solid", Hex(platform::clScrollBar), "-cursor_name", "left_ptr"});
  RunAndWait({"xset", "s", "off", "s", "noblank"});
  // Apart, since a server without the power-saving extension refuses the whole line.
  RunAndWait({"xset", "-dpms"});
}
