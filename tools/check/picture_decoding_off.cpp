#include "picture_decoding.h"

// A build without the window has no picture decoders: only a picture's
// presence is checked.
std::string PictureLoadProblem(const std::string&) { return ""; }
