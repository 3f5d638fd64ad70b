// The idle event: a pass each time the loop runs dry, modal loops included; a
// pass that is not done brings the next one just after the next whole second,
// without a busy loop; a pass is never run inside another.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <set>

#include "platform/widgets/application.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/errors.h"
#include "platform/widgets/idle_scheduler.h"
#include "widget_fixture.h"

namespace platform::testing {
namespace {

// Measures when the application's idle handler runs, with real event loops and the real clock.
// RunLoopFor spins a loop for a given time, and handlers set on App() record their passes in it. A
// handler that clears done asks for another pass at the next second; one that leaves it alone
// waits for a message. Bounds on time and count are loose, since the machine may be busy.
void RunLoopFor(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

class IdleTest : public WidgetTest {
 protected:
  // The handler is cleared first because it refers to locals of the finished test; the pass after
  // that runs without it.
  void TearDown() override {
    App()->OnIdle = nullptr;
    App()->Idle();  // leaves no wake-up behind
    WidgetTest::TearDown();
  }
};

TEST(IdleDelay, WakesJustAfterTheNextWholeSecond) {
  struct Case {
    long long now;
    int delay;
  };
  // The delay is the rest of the second plus 5 ms: 12500 needs 500 + 5 = 505, and 12999 needs 1 +
  // 5 = 6. Exactly on a second, the wait is a full 1005.
  const Case cases[] = {{12000, 1005}, {12002, 1003}, {12500, 505}, {12995, 10}, {12999, 6}, {86399999, 6}};
  for (const Case& c : cases) EXPECT_EQ(IdleScheduler::DelayToNextSecond(c.now), c.delay) << c.now;
}

TEST_F(IdleTest, PassThatIsNotDoneFallsIntoEverySecondWithoutSpinning) {
  std::vector<std::int64_t> passes;
  App()->OnIdle = [&](bool& done) {
    passes.push_back(MillisecondsOfDay());
    done = false;
  };
  RunLoopFor(2300);
  // In 2300 ms at least two second boundaries go by, which with the pass at the start makes three.
  ASSERT_GE(passes.size(), 3u);
  EXPECT_LE(passes.size(), 12u) << "the loop went round without waiting";
  std::set<std::int64_t> seconds;
  for (const std::int64_t pass : passes) seconds.insert(pass / 1000);
  // Walks from the first to the last second seen, so a skipped second in between is noticed.
  for (std::int64_t second = passes.front() / 1000; second <= passes.back() / 1000; ++second) {
    EXPECT_TRUE(seconds.contains(second)) << "no pass in second " << second;
  }
  // The first pass is left out, as it comes whenever the loop happens to start. The others should
  // fall at least 5 ms into a second; up to 150 allows for a slow machine.
  const auto justAfterBoundary = std::count_if(passes.begin() + 1, passes.end(), [](std::int64_t pass) {
    const std::int64_t intoSecond = pass % 1000;
    return intoSecond >= 5 && intoSecond < 150;
  });
  EXPECT_GE(justAfterBoundary, 2);
}

TEST_F(IdleTest, DonePassWaitsForTheNextMessage) {
  QElapsedTimer clock;
  std::vector<qint64> passes;
  // Leaves done as it came in, true, so no further pass is scheduled by time.
  App()->OnIdle = [&](bool&) { passes.push_back(clock.elapsed()); };
  clock.start();
  // Does nothing itself; it just wakes the loop at 400 ms, after which it runs dry again.
  QTimer::singleShot(400, [] {});
  RunLoopFor(1500);
  ASSERT_GE(passes.size(), 2u);
  EXPECT_LE(passes.size(), 3u);
  EXPECT_TRUE(std::any_of(passes.begin(), passes.end(), [](qint64 at) { return at >= 390 && at < 1000; }))
      << "no pass after the message";
}

TEST_F(IdleTest, PassesRunInsideAModalLoop) {
  int insideModal = 0;
  bool modalOpen = false;
  App()->OnIdle = [&](bool& done) {
    if (modalOpen) ++insideModal;
    done = false;
  };
  // Opens the inner loop from within the outer one, the way an event handler opens a dialog.
  QTimer::singleShot(0, [&] {
    modalOpen = true;
    RunLoopFor(1100);  // as a dialog's own loop would
    modalOpen = false;
  });
  RunLoopFor(1300);
  EXPECT_GE(insideModal, 2);
}

TEST_F(IdleTest, HandlerIsNotEnteredAgainFromADialogItOpens) {
  int depth = 0;
  int deepest = 0;
  int passes = 0;
  App()->OnIdle = [&](bool&) {
    ++passes;
    // Raised on entry and lowered on exit, so a pass inside another would make deepest 2.
    deepest = std::max(deepest, ++depth);
    if (passes == 1) {
      // Wakes the inner loop while the first pass is still running, the moment at which a second
      // pass could start.
      QTimer::singleShot(20, [] {});
      RunLoopFor(100);
    }
    --depth;
  };
  RunLoopFor(300);
  EXPECT_EQ(deepest, 1);
  EXPECT_GE(passes, 1);
}

TEST_F(IdleTest, IdleRunsOnePassAndReturnsDone) {
  int passes = 0;
  bool answer = false;
  App()->OnIdle = [&](bool& done) {
    // Each pass starts with done set to true, even after the one before returned false.
    EXPECT_TRUE(done);
    ++passes;
    done = answer;
  };
  EXPECT_FALSE(App()->Idle());
  answer = true;
  EXPECT_TRUE(App()->Idle());
  EXPECT_EQ(passes, 2);
}

TEST_F(IdleTest, ErrorInThePassIsShownAndItsDoneStands) {
  App()->OnIdle = [](bool& done) {
    // Set before the throw, so the false must survive the error and be what Idle returns.
    done = false;
    throw ERangeError("Range check error");
  };
  EXPECT_FALSE(App()->Idle());
  EXPECT_EQ(dialogs.errors, std::vector<std::string>{"Range check error."});
}

}  // namespace
}  // namespace platform::testing
