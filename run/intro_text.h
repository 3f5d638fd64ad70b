#pragma once
// What the intro screen shows, worked out without a window.
#include <string>
#include <string_view>

namespace test_ {

// Label6's text on the intro screen: the introduction (Windows-1251, each line
// ending in a CR), the number of questions and the time limit. UTF-8.
std::string IntroScreenText(std::string_view introText, int askCount, int timeLimit);

// Label6's left edge: centred on the outer window width by the width of the
// banner it still shows, truncated toward zero, 10 pixels further left.
int IntroLabelLeft(int windowOuterWidth, int bannerWidth);

}  // namespace test_
