#pragma once
#include <string>

// Whether the picture that a test names ("image\name", Windows-1251) exists
// next to the test in folder, each part of the path matched regardless of
// letter case, as the program finds it.
bool PictureExists(const std::string& folder, const std::string& windowsPath);
