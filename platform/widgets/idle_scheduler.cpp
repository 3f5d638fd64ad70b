// Idle passes without a busy loop.
#include "platform/widgets/idle_scheduler.h"

#include <QAbstractEventDispatcher>

#include "platform/runtime/clock.h"

namespace platform {
namespace {

// Far enough past the second's boundary that the clock surely reads the new
// second, near enough that the pass falls well inside it.
constexpr int kAfterSecondMs = 5;

}  // namespace

IdleScheduler::IdleScheduler(std::function<bool()> pass) : pass_(std::move(pass)) {
  // The timer only wakes the loop; the pass then runs as the loop goes idle.
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
  aboutToBlock_ = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                                   &wake_, [this] { RunPass(); });
}

IdleScheduler::~IdleScheduler() { QObject::disconnect(aboutToBlock_); }

bool IdleScheduler::RunPass() {
  if (running_) return true;
  running_ = true;
  const bool done = pass_();
  running_ = false;
  if (done) {
    wake_.stop();
  } else {
    wake_.start(DelayToNextSecond(MillisecondsOfDay()));
  }
  return done;
}

int IdleScheduler::DelayToNextSecond(long long millisecondsOfDay) {
  return static_cast<int>(1000 - millisecondsOfDay % 1000 + kAfterSecondMs);
}

}  // namespace platform
