// Labels on a real form: sizing to the text in the label's own font, the edge
// each alignment keeps, and where labels stand among the other controls.
#include <QFontMetrics>
#include <QWidget>

#include "widget_fixture.h"
#include "platform/widgets/widget_support.h"

namespace platform::testing {
namespace {

class LabelTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // Needs the form made by the base SetUp.
    label = new Label(form.get());
    label->SetLeft(40);
    label->SetTop(30);
  }
  // Reads the widget's font anew on each call, so expectations follow a font change made during a
  // test.
  QFontMetrics Metrics() const { return QFontMetrics(platform::WidgetOf(label)->font()); }
  // Measures the text as one line exactly as given, so callers pass it as it is drawn, without
  // marks or line breaks.
  int Advance(const char* text) const { return Metrics().horizontalAdvance(QString::fromUtf8(text)); }

  Label* label = nullptr;
};

TEST_F(LabelTest, SizesToItsTextInItsFont) {
  label->SetCaption("Введите пароль");
  EXPECT_EQ(label->Width(), Advance("Введите пароль"));
  EXPECT_EQ(label->Height(), Metrics().height());
  EXPECT_EQ(label->Left(), 40);
}

TEST_F(LabelTest, MeasuresEveryLineButAFinalBreak) {
  label->SetCaption("Программа\rтестирования Kvarel\r");
  // The second line is the wider one, and the final character 13 adds no third line to the height.
  EXPECT_EQ(label->Width(), Advance("тестирования Kvarel"));
  EXPECT_EQ(label->Height(), 2 * Metrics().height());
}

TEST_F(LabelTest, EmptyTextMeasuresAsOneBlank) {
  // A text is set first so that the empty caption is a real change; setting an equal caption
  // doesn't measure again.
  label->SetCaption("abc");
  label->SetCaption("");
  EXPECT_EQ(label->Width(), Advance(" "));
  EXPECT_EQ(label->Height(), Metrics().height());
}

TEST_F(LabelTest, MarksAreMeasuredAsDrawn) {
  label->SetCaption("&Выход");
  EXPECT_EQ(label->Width(), Advance("Выход"));
  label->SetCaption("A&&B");
  EXPECT_EQ(label->Width(), Advance("A&B"));
}

TEST_F(LabelTest, FontChangeMeasuresAgain) {
  label->SetCaption("Верно");
  label->SetFontSize(16);
  // The size passed in isn't the pixel size: 16 gives a font of 21 pixels. The width and height
  // expected below therefore come from the widget's font.
  EXPECT_EQ(platform::WidgetOf(label)->font().pixelSize(), 21);
  EXPECT_EQ(label->Width(), Advance("Верно"));
  EXPECT_EQ(label->Height(), Metrics().height());
}

TEST_F(LabelTest, RightAlignedLabelKeepsItsRightEdge) {
  label->SetAlignment(Alignment::RightJustify);
  label->SetLeft(617);
  // Taken after the alignment and the left edge are set, as this is the edge that later captions
  // must keep.
  const int right = label->Left() + label->Width();
  label->SetCaption("До конца теста 19:59");
  EXPECT_EQ(label->Left() + label->Width(), right);
  // The text is wider than what stood there before, so the left edge has to move; this shows that
  // the equal right edge isn't just an unchanged label.
  EXPECT_LT(label->Left(), 617);
  label->SetCaption("До конца теста 0:01");
  EXPECT_EQ(label->Left() + label->Width(), right);
}

TEST_F(LabelTest, CentredLabelKeepsItsLeftEdge) {
  label->SetAlignment(Alignment::Center);
  label->SetLeft(130);
  // Growing and then shrinking the text covers both directions in which a centred label could have
  // shifted.
  label->SetCaption(" Программа тестирования Kvarel 2.0 \r");
  EXPECT_EQ(label->Left(), 130);
  label->SetCaption("x");
  EXPECT_EQ(label->Left(), 130);
}

TEST_F(LabelTest, SizeSetDirectlyIsNotMeasuredAgain) {
  label->SetCaption("abc");
  // Sizes set by hand hold although automatic sizing is still on, until the caption really
  // changes.
  label->SetWidth(300);
  label->SetHeight(50);
  label->SetCaption("abc");  // the same text changes nothing
  EXPECT_EQ(label->Width(), 300);
  EXPECT_EQ(label->Height(), 50);
  label->SetCaption("abcd");
  EXPECT_EQ(label->Width(), Advance("abcd"));
}

TEST_F(LabelTest, FixedLabelKeepsItsBox) {
  // Turned off before the box and the caption are set, so that no later step resizes the label to
  // its text.
  label->SetAutoSize(false);
  label->SetBounds(184, 208, 241, 161);
  label->SetWordWrap(true);
  label->SetCaption("\r \r\r Для продолжения введите пароль и нажмите ОК,\r для завершения работы программы - Выход ");
  EXPECT_EQ(label->Width(), 241);
  EXPECT_EQ(label->Height(), 161);
}

TEST_F(LabelTest, WrapsAtItsWidthAndShrinksToTheWidestLine) {
  label->SetWordWrap(true);
  // The width is set before the caption because the text wraps at the width the label has at that
  // moment.
  label->SetWidth(200);
  label->SetCaption("Сколько будет дважды два, если считать по правилам арифметики");
  EXPECT_LE(label->Width(), 200);
  // The label may shrink below 200, but by less than the width of the longest word in the caption.
  EXPECT_GT(label->Width(), 200 - Advance("арифметики"));
  EXPECT_EQ(label->Height() % Metrics().height(), 0);
  EXPECT_GE(label->Height(), 3 * Metrics().height());
}

TEST_F(LabelTest, WrappedLabelWidensForALongWord) {
  label->SetWordWrap(true);
  label->SetWidth(50);
  label->SetCaption("a Электрокардиограмма b");
  // The long word doesn't fit into 50, so it stands alone between "a" and "b" and its width
  // becomes the label's: three lines in all.
  EXPECT_EQ(label->Width(), Advance("Электрокардиограмма"));
  EXPECT_EQ(label->Height(), 3 * Metrics().height());
}

TEST_F(LabelTest, LetsTheMouseThroughToTheControlsUnderIt) {
  auto* button = new Button(form.get());
  button->SetBounds(10, 10, 80, 30);
  auto* cover = new Label(form.get());  // made later, yet drawn behind the button
  cover->SetBounds(0, 0, 0, 0);
  cover->SetCaption("A caption long enough to cover the button");
  // Point (20, 20) lies inside the button's box, which starts at (10, 10), and is meant to lie
  // under the caption too.
  EXPECT_EQ(platform::WidgetOf(form.get())->childAt(20, 20), platform::WidgetOf(button));
  const QObjectList& stack = platform::WidgetOf(form.get())->children();
  // Qt keeps sibling widgets in stacking order, with the lowest first. The expected order is
  // label, cover, button: a new label goes above older labels but below the other controls.
  EXPECT_LT(stack.indexOf(platform::WidgetOf(cover)), stack.indexOf(platform::WidgetOf(button)));
  EXPECT_GT(stack.indexOf(platform::WidgetOf(cover)), stack.indexOf(platform::WidgetOf(label)));
}

}  // namespace
}  // namespace platform::testing
