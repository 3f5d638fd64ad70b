#pragma once
#include <string>

// Why the program will not show the picture at path (a path on this system),
// read with the program's own loader and limits: in Russian, with the loader's
// own text in brackets; empty when it will show it.
std::string PictureLoadProblem(const std::string& path);
