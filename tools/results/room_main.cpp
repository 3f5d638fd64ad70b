#include "room_main.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QString>
#include <QUrl>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "platform/runtime/durable_file.h"
#include "room_page.h"
#include "room_poll.h"

namespace {

using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t StopAsked = 0;
// Written to by the handler, so that a wait between passes ends at once.
int Wake[2] = {-1, -1};

// The first signal ends the watch after the pass under way; a second one, for
// a share that hangs, ends the program at once. Either way the page on disk is
// a whole one.
extern "C" void OnStop(int signal) {
  if (StopAsked) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  StopAsked = 1;
  const int saved = errno;
  const char byte = 0;
  // A full pipe wakes the wait all the same.
  const ssize_t written = ::write(Wake[1], &byte, 1);
  static_cast<void>(written);
  errno = saved;
}

void CatchStop() {
  if (::pipe2(Wake, O_CLOEXEC | O_NONBLOCK) != 0) Wake[0] = Wake[1] = -1;
  struct sigaction action {};
  action.sa_handler = OnStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void WaitUntil(Clock::time_point deadline) {
  while (!StopAsked) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return;
    pollfd wake{Wake[0], POLLIN, 0};
    ::poll(&wake, 1, static_cast<int>(left.count()));
  }
}

// Whole or not at all: the browser reloading it never finds half a page.
bool WritePage(const std::string& page, const std::string& html, std::string& error) {
  try {
    platform::WriteFileDurably(page, html, platform::kReadableFiles);
    return true;
  } catch (const platform::EWriteError& failure) {
    error = failure.what();
    return false;
  }
}

std::string PageAddress(const std::string& page) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(page, error);
  const QString local = QString::fromStdString(error ? page : absolute.lexically_normal().string());
  return QUrl::fromLocalFile(local).toString().toStdString();
}

}  // namespace

int WatchRoom(const RoomOptions& options) {
  CatchStop();
  RoomWatcher watcher({options.every, options.since});
  const Clock::time_point start = Clock::now();
  const auto moment = [&] { return std::chrono::duration_cast<RoomMoment>(Clock::now() - start); };
  RoomView view;
  bool written = false;
  std::string failure;  // the last write's, said once
  while (!StopAsked) {
    const Clock::time_point passStart = Clock::now();
    PollRoom(watcher, options.paths, moment(), std::time(nullptr));
    for (const std::string& news : watcher.TakeNews())
      std::cerr << "kvarel-results: " << news << "\n";
    view = watcher.View(moment(), std::time(nullptr));
    std::string error;
    if (WritePage(options.page, RoomPage(view, {std::time(nullptr), options.every, false}),
                  error)) {
      if (!written)
        std::cout << "Страница класса: " << PageAddress(options.page)
                  << "\nОткройте её в браузере и оставьте открытой. Остановить - Ctrl-C.\n"
                  << std::flush;
      else if (!failure.empty())
        std::cerr << "kvarel-results: страница снова записана.\n";
      written = true;
      failure.clear();
    } else if (!written) {
      std::cerr << "kvarel-results: страницу не записать: " << error << "\n";
      return 2;
    } else if (error != failure) {
      std::cerr << "kvarel-results: страницу не записать: " << error
                << " Прежняя страница осталась.\n";
      failure = error;
    }
    WaitUntil(passStart + options.every);
  }
  if (!written) return 0;
  std::string error;
  if (WritePage(options.page, RoomPage(view, {std::time(nullptr), options.every, true}), error))
    return 0;
  std::cerr << "kvarel-results: последнюю страницу не записать: " << error << "\n";
  return 1;
}
