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
};

// folder is the test's folder, picture the picture's path as the test file
// gives it, in UTF-8 ("image\name").
PictureVerdict ProbePicture(const std::string& folder, const std::string& picture);

// The same for a sealed test's picture, its bytes handed over in memory.
PictureVerdict ProbePictureBytes(const std::string& picture, const std::string& bytes);
