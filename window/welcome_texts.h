#pragma once
// The texts of the welcome screen; "\r" is the line break.
#include "platform/runtime/version.h"

namespace test_ {

inline constexpr const char* kBannerText = " Программа тестирования Kvarel " KVAREL_VERSION " \r";

inline constexpr const char* kCreditsText =
    "\r Разработана "
    "\r Лаборатория компьютерного тестирования "
    "\r Авторы: Kvarel team ";

// "ОК" here is Cyrillic, unlike the button's Latin "OK".
inline constexpr const char* kInstructionsText =
    "\r \r\r Для продолжения введите пароль и нажмите ОК,"
    "\r для завершения работы программы - Выход ";

}  // namespace test_
