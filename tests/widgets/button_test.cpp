// Push buttons: clicks by the mouse, the keyboard and code; the key-press event;
// the glyph button's transparent glyph.
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

#include "platform/runtime/errors.h"
#include "platform/widgets/widget_support.h"
#include "widget_fixture.h"

namespace platform::testing {
namespace {

// Presses one button in each way a user or the program can and counts the runs of its OnClick.
// SetUp builds a fresh button on the fixture's form, and its handler raises the counter the tests
// compare after every step. Key presses pass through OnKeyPress first, which may let Enter go on
// to the click or swallow it. The last tests look at pixels and icons instead: the greyed caption
// and the glyph's transparent background.
class ButtonTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    button = new Button(form.get());
    button->SetBounds(21, 409, 82, 28);
    button->SetCaption("OK");
    button->OnClick = [this](Control* sender) {
      EXPECT_EQ(sender, button);
      ++clicks;
    };
  }
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(ButtonTest, ClickFromCodeRunsTheHandlerAtOnce) {
  button->Click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ClickFromCodeRunsEvenWhileDisabled) {
  // Disabling blocks the user's input but not a call from code; the click runs and the button is
  // still disabled afterwards.
  button->SetEnabled(false);
  button->Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->Enabled());
}

TEST_F(ButtonTest, MouseSpaceAndEnterClick) {
  std::vector<char32_t> keys;
  // The handler records the key and leaves it unchanged, so Enter still goes on to click.
  button->OnKeyPress = [&](Control*, char32_t& key) { keys.push_back(key); };
  QTest::mouseClick(platform::WidgetOf(button), Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  QTest::keyClick(platform::WidgetOf(button), Qt::Key_Return);
  EXPECT_EQ(clicks, 2);
  // Compared before the next keys are sent, so the list holds just the 13 of Return; the mouse
  // click added nothing to it.
  EXPECT_EQ(keys, std::vector<char32_t>{13});
  QTest::keyClick(platform::WidgetOf(button), Qt::Key_Enter);
  EXPECT_EQ(clicks, 3);
  QTest::keyClick(platform::WidgetOf(button), Qt::Key_Space);
  EXPECT_EQ(clicks, 4);
}

TEST_F(ButtonTest, EnterWithoutAKeyHandlerClicks) {
  // No OnKeyPress is set here, so Enter has to click without a handler to pass through.
  auto* exit = new BitBtn(form.get());
  int exits = 0;
  exit->OnClick = [&](Control*) { ++exits; };
  QTest::keyClick(platform::WidgetOf(exit), Qt::Key_Return);
  EXPECT_EQ(exits, 1);
  exit->SetEnabled(false);
  QTest::keyClick(platform::WidgetOf(exit), Qt::Key_Return);
  EXPECT_EQ(exits, 1);
}

TEST_F(ButtonTest, EnterSwallowedByTheKeyHandlerDoesNotClick) {
  button->OnKeyPress = [](Control*, char32_t& key) {
    // The key arrives by reference, and writing 0 to it tells the button that the key is used up.
    if (key == 13) key = 0;
  };
  QTest::keyClick(platform::WidgetOf(button), Qt::Key_Return);
  EXPECT_EQ(clicks, 0);
}

// Drawn the same, a disabled button invites clicks that do nothing: its caption
// takes the style's greyed colour, not the font's.
TEST_F(ButtonTest, DisabledButtonLooksDisabled) {
  const auto captionInFontColour = [](Button* b) {
    const QImage shown = platform::WidgetOf(b)->grab().toImage();
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        const QColor c = shown.pixelColor(x, y);  // smoothed edges: purple in any shade
        // Purple has red and blue far above green: (128, 0, 128) gives differences of 128. Grey
        // has three equal channels and gives 0, so the threshold of 40 still catches paler edge
        // pixels but no grey text.
        if (c.red() - c.green() > 40 && c.blue() - c.green() > 40) return true;
      }
    }
    return false;
  };
  button->SetFontColor(clPurple);
  EXPECT_TRUE(captionInFontColour(button));
  button->SetEnabled(false);
  EXPECT_FALSE(captionInFontColour(button));
  button->SetEnabled(true);
  EXPECT_TRUE(captionInFontColour(button));
}

TEST_F(ButtonTest, DisabledButtonTakesNoMouseClick) {
  button->SetEnabled(false);
  QTest::mouseClick(platform::WidgetOf(button), Qt::LeftButton);
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, ErrorInTheClickGoesToTheErrorBox) {
  // The message has no full stop at its end; the expected box text below has one added.
  button->OnClick = [](Control*) { throw EPictureOpenError("Cannot open file image\\dog5.bmp"); };
  button->Click();
  EXPECT_EQ(dialogs.errors, std::vector<std::string>{"Cannot open file image\\dog5.bmp."});
}

TEST_F(ButtonTest, GlyphLosesTheColourOfItsBottomLeftPixel) {
  QTemporaryDir dir;
  QImage glyph(16, 16, QImage::Format_RGB32);
  glyph.fill(QColor(192, 192, 192));
  // One pixel differs from the grey ground, so the test can tell the removed colour from the kept
  // one.
  glyph.setPixel(8, 8, qRgb(0, 128, 128));
  const QString path = dir.filePath(QStringLiteral("glyph.bmp"));
  ASSERT_TRUE(glyph.save(path));
  auto* exit = new BitBtn(form.get());
  exit->SetCaption("Выход");
  exit->SetGlyph(path.toStdString());
  // The cast is unchecked and holds only while a BitBtn's widget is a QPushButton.
  const QImage shown = static_cast<QPushButton*>(platform::WidgetOf(exit))->icon().pixmap(16, 16).toImage();
  ASSERT_EQ(shown.size(), QSize(16, 16));
  // QImage counts rows from the top, so (0, 15) is the bottom left pixel of a 16 by 16 glyph. (3,
  // 3) has the same grey and must vanish too, while (8, 8) keeps its colour.
  EXPECT_EQ(qAlpha(shown.pixel(0, 15)), 0);
  EXPECT_EQ(qAlpha(shown.pixel(3, 3)), 0);
  EXPECT_EQ(shown.pixelColor(8, 8), QColor(0, 128, 128));
}

TEST_F(ButtonTest, MissingGlyphIsAnOpenError) {
  auto* exit = new BitBtn(form.get());
  EXPECT_THROW(exit->SetGlyph(":/no/such/glyph.bmp"), EPictureOpenError);
}

}  // namespace
}  // namespace platform::testing
