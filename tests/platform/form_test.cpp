// The main window: fixed size and frame, the close query behind every way of
// closing, the first activation, the control that gets the keyboard.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "widget_fixture.h"

namespace platform::testing {
namespace {

class FormTest : public WidgetTest {
 protected:
  // The base class goes first, as the handler is hung on its form. The query has to arrive with
  // canClose already true; the handler then overwrites it with mayClose, so a close is refused
  // unless the test has set mayClose.
  void SetUp() override {
    WidgetTest::SetUp();
    form->OnCloseQuery = [this](Control* sender, bool& canClose) {
      EXPECT_EQ(sender, form.get());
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
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(form->Widget()->minimumSize(), form->Widget()->maximumSize());
  const Qt::WindowFlags flags = form->Widget()->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
}

TEST_F(FormTest, RefusedCloseKeepsTheWindow) {
  ShowForm();
  form->Close();
  EXPECT_EQ(queries, 1);
  EXPECT_TRUE(form->Widget()->isVisible());
}

TEST_F(FormTest, GrantedCloseClosesTheWindow) {
  ShowForm();
  mayClose = true;
  form->Close();
  EXPECT_EQ(queries, 1);
  EXPECT_FALSE(form->Widget()->isVisible());
}

// The close box and Alt+F4 reach the program as a close of its native window.
TEST_F(FormTest, CloseOfTheNativeWindowAsksTheSameQuery) {
  ShowForm();
  // QWindow::close() returns whether the window did close, so a refused query has to travel back
  // through it as false. The second call below, with mayClose set, must ask again rather than
  // reuse the first answer.
  EXPECT_FALSE(form->Widget()->windowHandle()->close());
  EXPECT_EQ(queries, 1);
  EXPECT_TRUE(form->Widget()->isVisible());
  mayClose = true;
  EXPECT_TRUE(form->Widget()->windowHandle()->close());
  EXPECT_EQ(queries, 2);
}

TEST_F(FormTest, ErrorInTheCloseQueryRefusesAndIsShown) {
  ShowForm();
  // Replaces the counting handler from SetUp, so queries stays at 0 in this test. The exception
  // must not escape from Close(): it counts as a refusal, and its text reaches the error box with
  // a full stop added.
  form->OnCloseQuery = [](Control*, bool&) { throw std::runtime_error("boom"); };
  form->Close();
  EXPECT_TRUE(form->Widget()->isVisible());
  EXPECT_EQ(dialogs.errors, std::vector<std::string>{"boom."});
}

TEST_F(FormTest, FirstActivationRunsOnceAfterTheWindowIsActive) {
  int activations = 0;
  bool activeThen = false;
  form->OnFirstActivate = [&](Control* sender) {
    EXPECT_EQ(sender, form.get());
    // Recorded inside the handler, since the window's state after the wait would not tell whether
    // it was active at the moment of the call.
    activeThen = form->Widget()->isActiveWindow();
    ++activations;
  };
  ShowForm();
  ASSERT_TRUE(QTest::qWaitFor([&] { return activations > 0; }, 2000));
  EXPECT_TRUE(activeThen);
  // A second window takes the activation away and the form gets it back, which is a real second
  // activation. The 300 ms after it give a wrongly repeated call time to arrive before the count
  // is checked.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return other.isActiveWindow(); }, 2000));
  form->Widget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->Widget()->isActiveWindow(); }, 2000));
  QTest::qWait(300);
  EXPECT_EQ(activations, 1);
}

TEST_F(FormTest, ActiveControlSetBeforeShowingGetsTheKeyboard) {
  // The button is created before the edit, so focus on the edit comes from SetActiveControl and
  // not from the order of creation.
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
  const QRect frame = form->Widget()->frameGeometry();
  // One pixel of tolerance, because QRect::center() rounds to whole pixels and an odd and an even
  // size cannot share an exact centre.
  EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 1);
  EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 1);
  // Equality is allowed for, as a window may have no side borders.
  EXPECT_GE(form->OuterWidth(), form->ClientWidth());
}

TEST_F(FormTest, PutsItselfBackWhenMinimised) {
  ShowForm();
  form->Widget()->showMinimized();
  // The minimised state is asserted first; without it the wait below would pass at once on a
  // window that had never left its normal state. The maximised half does the same.
  ASSERT_TRUE(form->Widget()->windowState() & Qt::WindowMinimized);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->Widget()->windowState() == Qt::WindowNoState; }, 2000));
  form->Widget()->showMaximized();
  ASSERT_TRUE(form->Widget()->windowState() & Qt::WindowMaximized);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->Widget()->windowState() == Qt::WindowNoState; }, 2000));
}

TEST_F(FormTest, CaptionIsTheWindowTitle) {
  // The two blanks in the caption must survive in both the form and the native title.
  form->SetCaption("Вопрос  1 из 10");
  EXPECT_EQ(form->Caption(), "Вопрос  1 из 10");
  EXPECT_EQ(form->Widget()->windowTitle(), QStringLiteral("Вопрос  1 из 10"));
}

}  // namespace
}  // namespace platform::testing
