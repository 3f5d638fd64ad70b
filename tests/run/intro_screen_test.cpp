// The intro screen that the accepted operator password opens.
#include <gtest/gtest.h>

#include "run/intro_text.h"
#include "run_fixture.h"

namespace test_::testing {
namespace {

class IntroScreen : public RunTest {};

TEST_F(IntroScreen, ShowsTheIntroCenteredByTheBannerWidth) {
  // The intro is held as Windows-1251 bytes, while captions are UTF-8.
  IntroText = "\xc2\xf1\xb8 \xef\xf0\xee\xf1\xf2\xee\r";  // "Всё просто"
  TimeLimit = -3;
  // Read before Login(), which puts the intro into this same label. The position is worked out
  // from the width the label had as a banner, not from that of the new text.
  const int bannerWidth = form().Label6->Width();
  Login();
  EXPECT_EQ(form().Label6->Caption(), IntroScreenText(IntroText, 3, -3));
  EXPECT_NE(form().Label6->Caption().find("Всё просто\r\rВопросов в тесте: 3\r"), std::string::npos);
  EXPECT_EQ(form().Label6->Left(), IntroLabelLeft(form().OuterWidth(), bannerWidth));
  EXPECT_TRUE(form().Label6->Visible());
  EXPECT_FALSE(form().Label4->Visible());
  EXPECT_FALSE(form().Label3->Visible());
  EXPECT_FALSE(form().Image3->Visible());
  EXPECT_EQ(form().Button1->Caption(), "Start");
  EXPECT_TRUE(form().Button1->Enabled());
}

TEST_F(IntroScreen, StartHidesTheIntro) {
  Start();
  EXPECT_FALSE(form().Label6->Visible());
  EXPECT_EQ(form().Button1->Caption(), "OK");
  // The countdown runs from the press of Start, so reading the intro costs no time.
  EXPECT_EQ(StartTime, now);
}

}  // namespace
}  // namespace test_::testing
