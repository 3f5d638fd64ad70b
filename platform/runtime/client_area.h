#pragma once
// The main window's client area in pixels. The window is made this size, and
// no question's picture ever gets more room, so the checker's picture probe
// asks for pictures no larger.
namespace platform {

inline constexpr int kClientWidth = 652;
inline constexpr int kClientHeight = 449;

}  // namespace platform
