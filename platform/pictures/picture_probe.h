#pragma once
// How kvarel-check and kvarel-picture-probe talk. The probe is started in the
// test's folder as "kvarel-picture-probe PICTURE", PICTURE the path the test
// file gives (UTF-8, "image\name"), or as "kvarel-picture-probe --stdin
// PICTURE" with a sealed test's picture on its standard input, and answers
// with its exit code; for a picture the program will not show, with why on
// its standard output too; for one it shows, with the helper's processor time
// on it and the picture's budget, in milliseconds: "COST BUDGET".

inline constexpr int kProbeShown = 0;
inline constexpr int kProbeNotShown = 1;
inline constexpr int kProbeBadArguments = 2;
// A symbolic link on the picture's path leads out of the test's folder.
inline constexpr int kProbeOutside = 3;
