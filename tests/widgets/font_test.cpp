// Font sizes against heights, and the faces that stand in for the program's.
#include <QFontInfo>
#include <QPalette>
#include <QWidget>

#include "widget_fixture.h"
#include "platform/widgets/widget_support.h"

namespace platform::testing {
namespace {

// Checks how a control's font becomes a Qt font: size, face, weight and colour. Sizes in points
// and negative pixel heights are two views of one value and must convert both ways. The other
// tests set a font on a control and ask Qt which one it really uses, so they need the substitute
// faces installed.
struct SizeCase {
  int points;
  int height;
};

TEST(FontSize, PointsAndHeightsConvertBothWays) {
  // The pairs fit 96 dots per inch, height = -points * 96 / 72, rounded: 14 points give 18.67, so
  // -19. Back again, 19 * 72 / 96 = 14.25 gives 14.
  const SizeCase cases[] = {{10, -13}, {12, -16}, {14, -19}, {16, -21}, {9, -12}, {8, -11}};
  for (const SizeCase& c : cases) {
    Font font;
    font.SetSize(c.points);
    EXPECT_EQ(font.height, c.height) << c.points << " pt";
    EXPECT_EQ(font.Size(), c.points) << c.height << " px";
  }
}

struct FaceCase {
  const char* face;
  const char* substitute;
};

class FontFaceTest : public WidgetTest {};

TEST_F(FontFaceTest, ProgramFacesGetTheirMetricTwins) {
  const FaceCase cases[] = {{"Arial Cyr", "Liberation Sans"},
                            {"Times New Roman", "Liberation Serif"},
                            {"Courier", "Liberation Mono"},
                            {"Tahoma", "DejaVu Sans Condensed"},
                            // An installed face is taken as it is.
                            {"DejaVu Serif", "DejaVu Serif"}};
  auto* label = new Label(form.get());
  for (const FaceCase& c : cases) {
    label->SetFont({c.face, -16, clBlack, true});
    // QFontInfo describes the font that was actually found, whereas QFont would only repeat what
    // was asked for.
    const QFontInfo info(platform::WidgetOf(label)->font());
    EXPECT_EQ(info.family().toStdString(), c.substitute) << c.face;
    EXPECT_EQ(info.pixelSize(), 16) << c.face;
    EXPECT_TRUE(info.bold()) << c.face;
  }
}

TEST_F(FontFaceTest, NegativeHeightIsTheCharacterHeightInPixels) {
  auto* label = new Label(form.get());
  label->SetFont({"Times New Roman", -19, clGreen, false});
  EXPECT_EQ(platform::WidgetOf(label)->font().pixelSize(), 19);
  // The height of -19 also reads back as 14 points, the same pair as in the conversion table.
  EXPECT_EQ(label->GetFont().Size(), 14);
  EXPECT_EQ(platform::WidgetOf(label)->palette().color(QPalette::WindowText), QColor(0, 128, 0));
}

TEST_F(FontFaceTest, NewControlTakesItsParentsFont) {
  auto* panel = new Panel(form.get());
  // Set before the edit is created, because the edit takes over its parent's font at that moment.
  panel->SetFont({"Tahoma", -13, clBlack, false});
  auto* edit = new Edit(panel);
  // The control keeps the name it was given; only the Qt widget beneath carries the substitute
  // face.
  EXPECT_EQ(edit->GetFont().name, "Tahoma");
  EXPECT_EQ(QFontInfo(platform::WidgetOf(edit)->font()).family().toStdString(), "DejaVu Sans Condensed");
  auto* onForm = new Label(form.get());
  // The form's own font is untouched by the panel's, so a label placed on the form gets the form's
  // face.
  EXPECT_EQ(onForm->GetFont().name, "Arial Cyr");
}

TEST_F(FontFaceTest, SizeAndColourChangeOnlyTheirPart) {
  auto* label = new Label(form.get());
  label->SetFont({"Times New Roman", -16, clPurple, true});
  // 14 points turn the height from -16 into -19; name, weight and, until the next line, colour
  // must survive.
  label->SetFontSize(14);
  label->SetFontColor(clTeal);
  EXPECT_EQ(label->GetFont().name, "Times New Roman");
  EXPECT_EQ(label->GetFont().height, -19);
  EXPECT_TRUE(label->GetFont().bold);
  EXPECT_EQ(label->GetFont().color, clTeal);
}

}  // namespace
}  // namespace platform::testing
