#pragma once
// The pictures of the test: from the opened sealed test, held in memory only,
// or else from their files.
#include <string>

#include "platform/widgets/controls.h"

namespace test_ {

// Loads the picture that path ("image\name") names into image, as
// Image::LoadFromFile does; a sealed test's picture that it does not hold is
// missing, as its file would be.
void LoadTestPicture(platform::Image& image, const std::string& path, int hintWidth = 0, int hintHeight = 0);

}  // namespace test_
