#pragma once
#include <string>

// Why the program will not show the picture at path (a path on this system),
// read with the program's own loader and limits by kvarel-picture-probe: in
// Russian, with the loader's own text in brackets; empty when it will show it
// (or when this build has no probe, being one without the window).
std::string PictureLoadProblem(const std::string& path);
