// Start-up: the time from exec to the window mapped, for the program's welcome
// window and for a bare Qt window of the same size, side by side in one run on
// the display DISPLAY names (a virtual one without a window manager). The two
// start in turn, so each pair sees the machine alike; prints the medians and
// the median of the pairs' ratios, and fails when that is above the target.
// Usage: bench_startup KVAREL BARE_WINDOW [RUNS]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kTargetRatio = 1.3;

struct Connection {
  xcb_connection_t* x = nullptr;
  ~Connection() {
    if (x) xcb_disconnect(x);
  }
};

// Waits for the next top-level window to be mapped; false after 10 s.
bool WaitForMap(xcb_connection_t* x, Clock::time_point start) {
  const int fd = xcb_get_file_descriptor(x);
  while (Clock::now() - start < std::chrono::seconds(10)) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
      const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
      std::free(event);
      if (mapped) return true;
    }
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(fd, &ready);
    timeval wait{0, 100'000};
    select(fd + 1, &ready, nullptr, nullptr, &wait);
  }
  return false;
}

// Milliseconds from exec to the window mapped, or a negative number.
double TimeToMap(xcb_connection_t* x, const char* program, const char* folder) {
  while (xcb_generic_event_t* stale = xcb_poll_for_event(x)) std::free(stale);
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder) != 0) _exit(127);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  const bool mapped = child > 0 && WaitForMap(x, start);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (child > 0) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  return mapped ? ms : -1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_startup KVAREL BARE_WINDOW [RUNS]\n");
    return 2;
  }
  const int runs = argc > 3 ? std::atoi(argv[3]) : 7;
  Connection connection;
  for (int attempt = 0; attempt < 50; ++attempt) {
    connection.x = xcb_connect(nullptr, nullptr);
    if (!xcb_connection_has_error(connection.x)) break;
    xcb_disconnect(connection.x);
    connection.x = nullptr;
    usleep(100'000);
  }
  if (!connection.x) {
    std::fprintf(stderr, "no display\n");
    return 2;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection.x)).data;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection.x, screen->root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection.x);

  // An empty folder: the program starts as on a station without a test yet.
  char folder[] = "/tmp/kvarel-startup-XXXXXX";
  if (!mkdtemp(folder)) return 2;
  std::vector<double> program, bare;
  bool failed = false;
  // One start of each first, so that both find the libraries in the page cache.
  for (int run = -1; run < runs && !failed; ++run) {
    const double p = TimeToMap(connection.x, argv[1], folder);
    const double b = TimeToMap(connection.x, argv[2], folder);
    failed = p < 0 || b < 0;
    if (run >= 0) {
      program.push_back(p);
      bare.push_back(b);
    }
  }
  rmdir(folder);
  if (failed) {
    std::printf("start-up: a window was never mapped\n");
    return 1;
  }
  std::vector<double> ratios;
  for (size_t i = 0; i < program.size(); ++i) ratios.push_back(program[i] / bare[i]);
  const double ratio = Median(ratios);
  std::printf("start-up, exec to window mapped, median of %d: kvarel %.1f ms, bare Qt window %.1f ms, "
              "ratio %.2f (median of the pairs; target <= %.1f)\n",
              runs, Median(program), Median(bare), ratio, kTargetRatio);
  return ratio <= kTargetRatio ? 0 : 1;
}
