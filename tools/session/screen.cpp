#include "screen.h"

#include <fcntl.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/runtime/process_runner.h"
#include "platform/widgets/controls.h"

namespace {

std::string Hex(platform::Color color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", color.r, color.g, color.b);
  return text;
}

// The exam goes on without these touches, so a failure is only left to the
// tool's own message on the session's error output.
void RunAndWait(const std::vector<std::string>& command) {
  platform::ProcessOptions options;
  options.program = command.front();
  options.arguments.assign(command.begin() + 1, command.end());
  options.searchPath = true;
  platform::RunProcess(options);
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
