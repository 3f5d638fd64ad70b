#pragma once
// When the idle passes of the application come: each time the event loop is
// about to wait, modal loops included. A pass that is not done asks for the next
// one at the next message or just after the next whole second of the clock,
// whichever comes first, so the processor rests in between. Internal to the
// platform layer.
#include <QMetaObject>
#include <QTimer>
#include <functional>

namespace platform {

class IdleScheduler {
 public:
  // pass runs the idle handler once and returns its Done.
  explicit IdleScheduler(std::function<bool()> pass);
  ~IdleScheduler();
  IdleScheduler(const IdleScheduler&) = delete;
  IdleScheduler& operator=(const IdleScheduler&) = delete;

  // Runs a pass now, unless one is running (a dialog opened inside a pass runs
  // its own loop); returns its Done.
  bool RunPass();

  // Milliseconds from the given time of day to just after the next whole second.
  static int DelayToNextSecond(long long millisecondsOfDay);

 private:
  std::function<bool()> pass_;
  QTimer wake_;
  QMetaObject::Connection aboutToBlock_;
  bool running_ = false;
};

}  // namespace platform
