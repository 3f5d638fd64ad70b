#include "run/intro_text.h"

#include "platform/runtime/codepage.h"

namespace test_ {

std::string IntroScreenText(std::string_view introText, int askCount, int timeLimit) {
  return platform::AnsiToUtf8(introText) + "\r" +
         "Вопросов в тесте: " + std::to_string(askCount) + "\r" +
         "Время тестирования (минут): " + std::to_string(timeLimit) + "\r\r\r" +
         "Для начала тестирования нажмите Start";
}

int IntroLabelLeft(int windowOuterWidth, int bannerWidth) {
  // Integer division truncates toward zero, as the half of the difference is meant to.
  return (windowOuterWidth - bannerWidth) / 2 - 10;
}

}  // namespace test_
