#pragma once
// The pictures of the test: from the opened sealed test, held in memory only,
// or else from their files. Either way read and decoded in the background.
#include <functional>
#include <string>

#include "platform/widgets/controls.h"

namespace test_ {

// Has the picture that path ("image\name") names read ahead for a box, as
// Image::Prepare does.
void PrepareTestPicture(platform::Image& image, const std::string& path, int hintWidth, int hintHeight);

// Loads that picture into image, as Image::LoadPrepared does: done(loaded)
// once it is in or has failed. A sealed test's picture that it does not hold
// is missing, as its file would be.
void LoadTestPicture(platform::Image& image, const std::string& path, int hintWidth, int hintHeight,
                     std::function<void(bool loaded)> done);

}  // namespace test_
