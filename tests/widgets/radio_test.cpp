// The nine answer buttons of the window: one group per parent, and a click
// handler that runs exactly when a button becomes checked.
#include <QRadioButton>
#include <array>

#include "widget_fixture.h"
#include "platform/widgets/widget_support.h"

namespace platform::testing {
namespace {

class RadioTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    for (int k = 0; k < 9; ++k) {
      buttons[k] = new RadioButton(form.get());
      buttons[k]->SetBounds(16, 20 * k, 17, 17);
      // k is captured by value because the handler runs after the loop variable is gone. Each
      // handler counts for its own button and checks that the sender is that button.
      buttons[k]->OnClick = [this, k](Control* sender) {
        EXPECT_EQ(sender, buttons[k]);
        ++clicks[k];
      };
    }
    // The ninth button stays in the group while hidden; tests use it to clear the mark from the
    // shown ones.
    buttons[8]->Hide();
  }

  // Counts hidden buttons too, so a result of 1 covers the whole group.
  int CheckedCount() const {
    int count = 0;
    for (const RadioButton* button : buttons) count += button->Checked() ? 1 : 0;
    return count;
  }

  std::array<RadioButton*, 9> buttons{};
  std::array<int, 9> clicks{};
};

TEST_F(RadioTest, CheckingFromCodeRunsTheHandlerAndUnchecksTheOthers) {
  buttons[0]->SetChecked(true);
  buttons[2]->SetChecked(true);
  // Still 1 after the second button is checked: losing the mark doesn't run the handler of the
  // first.
  EXPECT_EQ(clicks[0], 1);
  EXPECT_EQ(clicks[2], 1);
  EXPECT_FALSE(buttons[0]->Checked());
  EXPECT_TRUE(buttons[2]->Checked());
  EXPECT_EQ(CheckedCount(), 1);
}

TEST_F(RadioTest, CheckingTheCheckedButtonAgainRunsNothing) {
  buttons[1]->SetChecked(true);
  buttons[1]->SetChecked(true);
  EXPECT_EQ(clicks[1], 1);
}

TEST_F(RadioTest, UncheckingRunsNothing) {
  buttons[1]->SetChecked(true);
  // Code may leave the group with nothing checked, which a mouse click on the checked button can't
  // do.
  buttons[1]->SetChecked(false);
  EXPECT_FALSE(buttons[1]->Checked());
  EXPECT_EQ(CheckedCount(), 0);
  EXPECT_EQ(clicks[1], 1);
}

TEST_F(RadioTest, MouseClickChecksOnceAndNeverUnchecks) {
  ShowForm();
  QTest::mouseClick(platform::WidgetOf(buttons[3]), Qt::LeftButton);
  EXPECT_TRUE(buttons[3]->Checked());
  EXPECT_EQ(clicks[3], 1);
  // A click on the button that is already checked neither takes the mark off nor runs the handler
  // again.
  QTest::mouseClick(platform::WidgetOf(buttons[3]), Qt::LeftButton);
  EXPECT_TRUE(buttons[3]->Checked());
  EXPECT_EQ(clicks[3], 1);
  QTest::mouseClick(platform::WidgetOf(buttons[4]), Qt::LeftButton);
  EXPECT_FALSE(buttons[3]->Checked());
  EXPECT_EQ(clicks[4], 1);
}

TEST_F(RadioTest, CheckingTheHiddenButtonClearsTheVisibleOnes) {
  buttons[5]->SetChecked(true);
  // Being hidden prevents neither the handler from running nor the other button from losing its
  // mark.
  buttons[8]->SetChecked(true);
  EXPECT_EQ(CheckedCount(), 1);
  EXPECT_TRUE(buttons[8]->Checked());
  EXPECT_EQ(clicks[8], 1);
  buttons[8]->SetChecked(true);
  EXPECT_EQ(clicks[8], 1);
}

TEST_F(RadioTest, ArrowKeysMoveTheCheckAmongTheShownButtonsAndClick) {
  ShowForm();
  // With the ninth already hidden, the arrow keys have indexes 0 to 3 and 5 to 7 left to move
  // among.
  buttons[4]->Hide();
  buttons[3]->SetChecked(true);
  buttons[3]->SetFocus();
  // Checking the fourth button above ran its handler; the counts start from zero so that each step
  // can expect exactly one click.
  clicks = {};
  struct Step {
    const char* name;
    Qt::Key key;
    // Index of the button that must be checked and focused after the key; the next step starts
    // from there.
    int lands;
  } steps[] = {
      {"down skips the hidden fifth", Qt::Key_Down, 5},
      {"right is down", Qt::Key_Right, 6},
      {"up", Qt::Key_Up, 5},
      {"left skips the hidden fifth back", Qt::Key_Left, 3},
      {"on to the last shown", Qt::Key_Down, 5},
      {"", Qt::Key_Down, 6},
      {"", Qt::Key_Down, 7},
      {"past the last shown goes round to the first", Qt::Key_Down, 0},
      {"before the first goes round to the last shown", Qt::Key_Up, 7},
  };
  int from = 3;
  for (const Step& s : steps) {
    QTest::keyClick(platform::WidgetOf(buttons[from]), s.key);
    EXPECT_TRUE(buttons[s.lands]->Checked()) << s.name;
    EXPECT_EQ(CheckedCount(), 1) << s.name;
    EXPECT_TRUE(buttons[s.lands]->Focused()) << s.name;
    EXPECT_EQ(clicks[s.lands], 1) << s.name;
    // Clearing just the count of the landing button leaves any stray click on another button
    // visible in the final comparison.
    clicks[s.lands] = 0;
    from = s.lands;
  }
  EXPECT_EQ(clicks, (std::array<int, 9>{}));
}

TEST_F(RadioTest, TabEntersTheGroupOnceAtTheCheckedButtonOrTheFirst) {
  // A second tab stop outside the group, so that leaving and entering the group can be told apart.
  auto* after = new Button(form.get());
  after->SetBounds(300, 20, 75, 25);
  // Makes index 1 the first shown button, which separates "first shown" from "first created".
  buttons[0]->Hide();
  ShowForm();
  const auto tab = [](Control* from, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(platform::WidgetOf(from), Qt::Key_Tab, modifiers);
  };
  after->SetFocus();
  tab(after);
  EXPECT_TRUE(buttons[1]->Focused()) << "none checked: the first shown";
  tab(buttons[1]);
  EXPECT_TRUE(after->Focused()) << "one Tab leaves the group";

  // Checked from code while the focus is outside; the next Tab must enter at this button instead
  // of the first shown one.
  buttons[5]->SetChecked(true);
  tab(after);
  EXPECT_TRUE(buttons[5]->Focused()) << "at the checked button";
  tab(buttons[5], Qt::ShiftModifier);
  EXPECT_TRUE(after->Focused()) << "Shift+Tab leaves it too";
  // Entering backwards lands on the checked button too, not on the last one of the group.
  tab(after, Qt::ShiftModifier);
  EXPECT_TRUE(buttons[5]->Focused());

  buttons[8]->SetChecked(true);  // the hidden ninth takes the mark off
  after->SetFocus();
  tab(after);
  EXPECT_TRUE(buttons[1]->Focused()) << "no shown button checked: the first shown";
}

TEST_F(RadioTest, ButtonsOnAnotherParentFormTheirOwnGroup) {
  auto* panel = new Panel(form.get());
  // Has the panel as its parent instead of the form, so checking it leaves the form's buttons
  // alone.
  auto* onPanel = new RadioButton(panel);
  buttons[0]->SetChecked(true);
  onPanel->SetChecked(true);
  EXPECT_TRUE(buttons[0]->Checked());
  EXPECT_TRUE(onPanel->Checked());
}

TEST_F(RadioTest, ErrorInTheHandlerGoesToTheErrorBoxAndTheButtonStaysChecked) {
  // Replaces the counting handler. The exception must not leave SetChecked, and the mark set
  // before the handler failed has to stay.
  buttons[0]->OnClick = [](Control*) { throw std::runtime_error("Range check error"); };
  buttons[0]->SetChecked(true);
  EXPECT_TRUE(buttons[0]->Checked());
  // The error box text gets a full stop that the exception's own text lacks.
  EXPECT_EQ(dialogs.errors, std::vector<std::string>{"Range check error."});
}

}  // namespace
}  // namespace platform::testing
