#pragma once
#include <string>

// What the program will make of a picture, read with the program's own loader
// and limits by kvarel-picture-probe in the test's folder, as the window reads
// it in its current folder.
struct PictureVerdict {
  enum Kind {
    kShown,      // or not checked, in a build without the window and its probe
    kOutside,    // a symbolic link on its path leads out of the test's folder
    kNotShown,
  };
  Kind kind = kShown;
  std::string why;  // for kNotShown: in Russian, with the loader's own text in brackets
  // For kShown, when the probe measured it: the picture helper's processor
  // time on this computer and the most the picture's size allows, in ms.
  long costMilliseconds = 0;
  long budgetMilliseconds = 0;
};

// folder is the test's folder, picture the picture's path as the test file
// gives it, in UTF-8 ("image\name").
PictureVerdict ProbePicture(const std::string& folder, const std::string& picture);

// The same for a sealed test's picture, its bytes handed over in memory.
PictureVerdict ProbePictureBytes(const std::string& picture, const std::string& bytes);

// For a shown picture that took half its budget or more here, how far it is
// from being refused, in Russian ("разбор занял 0,61 с процессорного времени
// из 0,80 с, ..."); empty for one well within it. A school computer slower
// than this one spends as much more.
std::string NearBudget(const PictureVerdict& verdict);
