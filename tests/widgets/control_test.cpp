// What every control shares: its own shown and enabled flags, its place in the
// parent's client area; and how the panel and the glyph button are drawn.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>

#include "widget_fixture.h"
#include "platform/widgets/widget_support.h"

namespace platform::testing {
namespace {

// Tests behaviour common to controls on a panel that SetUp places on the fixture's form. The first
// tests compare a control's own shown and enabled flags with the state of the Qt widget behind it,
// which also depends on the parent and on being hidden. The later ones check positions and read
// pixels from a grabbed picture, so their coordinates follow from the bounds set in SetUp.
class ControlTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    panel = new Panel(form.get());
    // The panel covers columns 8 to 648 and rows 400 to 445 of the form; the pixel tests below
    // count on these edges.
    panel->SetBounds(8, 400, 641, 46);
  }
  Panel* panel = nullptr;
};

TEST_F(ControlTest, ShownAndEnabledAreTheControlsOwnFlags) {
  auto* edit = new Edit(panel);
  panel->Hide();
  panel->SetEnabled(false);
  // The parent is hidden and disabled, yet the edit still reports its own flags, both untouched.
  EXPECT_TRUE(edit->Visible());
  EXPECT_TRUE(edit->Enabled());
  edit->Hide();
  panel->Show();
  // Showing the panel again must not bring back a child that was hidden by itself.
  EXPECT_FALSE(edit->Visible());
  EXPECT_FALSE(platform::WidgetOf(edit)->isVisibleTo(platform::WidgetOf(form.get())));
}

// Assistive technology reaches hidden controls too; it must find nothing there
// to press.
TEST_F(ControlTest, HiddenControlTakesNoInputAndKeepsItsOwnEnabledFlag) {
  auto* exit = new BitBtn(panel);
  exit->SetCaption("Выход");
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(platform::WidgetOf(exit));
  ASSERT_NE(accessible, nullptr);
  ASSERT_NE(accessible->actionInterface(), nullptr);
  const QString press = QAccessibleActionInterface::pressAction();
  // Press is offered while the button is shown; without this check its absence after Hide would
  // prove nothing.
  ASSERT_TRUE(accessible->actionInterface()->actionNames().contains(press));

  exit->Hide();
  EXPECT_TRUE(exit->Enabled());
  // The control's flag stays true while the Qt widget is disabled, which is what takes the press
  // action away.
  EXPECT_FALSE(platform::WidgetOf(exit)->isEnabled());
  EXPECT_TRUE(accessible->state().disabled);
  EXPECT_FALSE(accessible->actionInterface()->actionNames().contains(press));

  exit->Show();
  EXPECT_TRUE(platform::WidgetOf(exit)->isEnabled());
  // Disabled, then hidden and shown: Show must restore the control's own flag, not simply enable
  // the widget.
  exit->SetEnabled(false);
  exit->Hide();
  exit->Show();
  EXPECT_FALSE(platform::WidgetOf(exit)->isEnabled());
  exit->Hide();
  // Enabling a hidden control changes just its flag; the widget becomes enabled only with the Show
  // that follows.
  exit->SetEnabled(true);
  EXPECT_FALSE(platform::WidgetOf(exit)->isEnabled());
  exit->Show();
  EXPECT_TRUE(platform::WidgetOf(exit)->isEnabled());
}

TEST_F(ControlTest, ChildStandsInItsParentsClientArea) {
  auto* label = new Label(panel);
  label->SetLeft(128);
  label->SetTop(16);
  // The offsets add up: 8 + 128 = 136 across and 400 + 16 = 416 down.
  EXPECT_EQ(platform::WidgetOf(label)->mapTo(platform::WidgetOf(form.get()), QPoint(0, 0)), QPoint(8 + 128, 400 + 16));
  EXPECT_EQ(label->Parent(), panel);
}

TEST_F(ControlTest, PanelHasARaisedBevelAroundItsFace) {
  const QImage shown = platform::WidgetOf(form.get())->grab().toImage();
  const QColor face = shown.pixelColor(8 + 300, 400 + 20);
  EXPECT_EQ(face, QColor(240, 240, 240));
  // Subtracting 1 lets the left edge be as light as the face, whereas the right and bottom edges
  // must be strictly darker.
  EXPECT_GT(shown.pixelColor(8, 400 + 20).lightness(), face.lightness() - 1);   // left edge: light
  EXPECT_LT(shown.pixelColor(8 + 640, 400 + 20).lightness(), face.lightness());  // right edge: shadow
  EXPECT_LT(shown.pixelColor(8 + 300, 400 + 45).lightness(), face.lightness());  // bottom edge: shadow
}

TEST_F(ControlTest, GlyphStandsToTheRightOfTheCaption) {
  QTemporaryDir dir;
  QImage glyph(16, 16, QImage::Format_RGB32);
  glyph.fill(QColor(192, 192, 192));
  // A teal block on grey. The bottom left pixel stays grey, so teal is not the colour made
  // transparent.
  for (int y = 2; y < 14; ++y) {
    for (int x = 4; x < 12; ++x) glyph.setPixel(x, y, qRgb(0, 128, 128));
  }
  const QString path = dir.filePath(QStringLiteral("door.bmp"));
  ASSERT_TRUE(glyph.save(path));
  auto* exit = new BitBtn(panel);
  exit->SetBounds(536, 8, 89, 28);
  exit->SetCaption("Выход");
  exit->SetGlyph(path.toStdString());
  const QImage shown = platform::WidgetOf(exit)->grab().toImage();
  // Starts at the full width, which no column reaches, so it also means that no teal was found;
  // the last check rules that out.
  int tealLeft = shown.width();
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      if (shown.pixelColor(x, y) == QColor(0, 128, 128)) tealLeft = std::min(tealLeft, x);
    }
  }
  EXPECT_GT(tealLeft, shown.width() / 2);
  EXPECT_LT(tealLeft, shown.width());
}

}  // namespace
}  // namespace platform::testing
