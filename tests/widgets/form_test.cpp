// The main window: fixed size and frame, the close query behind every way of
// closing, the first activation, the control that gets the keyboard.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "widget_fixture.h"
#include "platform/widgets/widget_support.h"

namespace platform::testing {
namespace {

// Exercises the main window through its whole life: showing, activation, focus, minimising and
// closing. SetUp installs a close query that counts its calls and answers with mayClose, which
// refuses by default, so a test grants the close by setting it first. Effects that depend on the
// window system are awaited for up to two seconds, because they arrive through the event loop.
class FormTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    form->OnCloseQuery = [this](Control* sender, bool& canClose) {
      EXPECT_EQ(sender, form.get());
      // The answer is already true on entry, so a handler that does nothing would let the window
      // close.
      EXPECT_TRUE(canClose);
      ++queries;
      canClose = mayClose;
    };
  }
  int queries = 0;
  bool mayClose = false;
};

TEST_F(FormTest, HasAFixedClientAreaAndNoMinimiseOrMaximiseBox) {
  EXPECT_EQ(form->ClientWidth(), 652);
  EXPECT_EQ(form->ClientHeight(), 449);
  // Equal minimum and maximum sizes are what makes the window fixed in Qt.
  EXPECT_EQ(platform::WidgetOf(form.get())->minimumSize(), platform::WidgetOf(form.get())->maximumSize());
  const Qt::WindowFlags flags = platform::WidgetOf(form.get())->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
}

TEST_F(FormTest, RefusedCloseKeepsTheWindow) {
  ShowForm();
  form->Close();
  // One close asks exactly once, whether it is refused or granted.
  EXPECT_EQ(queries, 1);
  EXPECT_TRUE(platform::WidgetOf(form.get())->isVisible());
}

TEST_F(FormTest, GrantedCloseClosesTheWindow) {
  ShowForm();
  mayClose = true;
  form->Close();
  EXPECT_EQ(queries, 1);
  EXPECT_FALSE(platform::WidgetOf(form.get())->isVisible());
}

// The close box and Alt+F4 reach the program as a close of its native window.
TEST_F(FormTest, CloseOfTheNativeWindowAsksTheSameQuery) {
  ShowForm();
  // QWindow::close returns false when the close was refused, so the result and the visible window
  // must agree.
  EXPECT_FALSE(platform::WidgetOf(form.get())->windowHandle()->close());
  EXPECT_EQ(queries, 1);
  EXPECT_TRUE(platform::WidgetOf(form.get())->isVisible());
  mayClose = true;
  // The same window is closed again after the refusal; the second query is a new one and its
  // answer counts.
  EXPECT_TRUE(platform::WidgetOf(form.get())->windowHandle()->close());
  EXPECT_EQ(queries, 2);
}

TEST_F(FormTest, ErrorInTheCloseQueryRefusesAndIsShown) {
  ShowForm();
  // Throws without touching canClose, which was true on entry. The window must stay all the same,
  // so an error counts as a refusal.
  form->OnCloseQuery = [](Control*, bool&) { throw std::runtime_error("boom"); };
  form->Close();
  EXPECT_TRUE(platform::WidgetOf(form.get())->isVisible());
  EXPECT_EQ(dialogs.errors, std::vector<std::string>{"boom."});
}

TEST_F(FormTest, FirstActivationRunsOnceAfterTheWindowIsActive) {
  int activations = 0;
  bool activeThen = false;
  form->OnFirstActivate = [&](Control* sender) {
    EXPECT_EQ(sender, form.get());
    // Noted inside the handler, since the window might lose or gain activation before the test
    // looks.
    activeThen = platform::WidgetOf(form.get())->isActiveWindow();
    ++activations;
  };
  ShowForm();
  ASSERT_TRUE(QTest::qWaitFor([&] { return activations > 0; }, 2000));
  EXPECT_TRUE(activeThen);
  // Takes the activation away from the form, so that the form can be activated a second time.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return other.isActiveWindow(); }, 2000));
  platform::WidgetOf(form.get())->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return platform::WidgetOf(form.get())->isActiveWindow(); }, 2000));
  // Leaves time for a second event that might come late; without the pause the count could be
  // checked too early.
  QTest::qWait(300);
  EXPECT_EQ(activations, 1);
}

TEST_F(FormTest, ActiveControlSetBeforeShowingGetsTheKeyboard) {
  // Created before the edit, so giving the keyboard to the first control would pick the wrong one.
  auto* button = new Button(form.get());
  auto* edit = new Edit(form.get());
  (void)button;
  form->SetActiveControl(edit);
  ShowForm();
  EXPECT_TRUE(QTest::qWaitFor([&] { return edit->Focused(); }, 2000));
}

TEST_F(FormTest, IsCentredOnTheScreen) {
  ShowForm();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect frame = platform::WidgetOf(form.get())->frameGeometry();
  // One pixel is allowed for rounding, since an odd difference between frame and screen cannot be
  // halved exactly.
  EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 1);
  EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 1);
  // The outer width includes the frame, so it is never below the client width.
  EXPECT_GE(form->OuterWidth(), form->ClientWidth());
}

TEST_F(FormTest, PutsItselfBackWhenMinimised) {
  ShowForm();
  platform::WidgetOf(form.get())->showMinimized();
  // Checked before any events are processed, while the state is still minimised; the form undoes
  // it once the event loop runs below.
  ASSERT_TRUE(platform::WidgetOf(form.get())->windowState() & Qt::WindowMinimized);
  EXPECT_TRUE(QTest::qWaitFor([&] { return platform::WidgetOf(form.get())->windowState() == Qt::WindowNoState; }, 2000));
  // Maximising is undone in the same way, back to no special state.
  platform::WidgetOf(form.get())->showMaximized();
  ASSERT_TRUE(platform::WidgetOf(form.get())->windowState() & Qt::WindowMaximized);
  EXPECT_TRUE(QTest::qWaitFor([&] { return platform::WidgetOf(form.get())->windowState() == Qt::WindowNoState; }, 2000));
}

TEST_F(FormTest, CaptionIsTheWindowTitle) {
  form->SetCaption("Вопрос  1 из 10");
  // The double space must come through unchanged, both in the control and in the window title.
  EXPECT_EQ(form->Caption(), "Вопрос  1 из 10");
  EXPECT_EQ(platform::WidgetOf(form.get())->windowTitle(), QStringLiteral("Вопрос  1 из 10"));
}

}  // namespace
}  // namespace platform::testing
