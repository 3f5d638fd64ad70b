#pragma once
// Where a test's pictures are: in the folder "image\" beside the test file.
#include <string>
#include <string_view>

#include "testdata/bank.h"

namespace test_ {

inline constexpr std::string_view kPictureFolder = "image\\";

// Letters a picture's name keeps after the folder in front of it.
inline constexpr std::size_t kPictureNameCapacity = kImageFileCapacity - kPictureFolder.size();

// The path of a question's picture from the name the test file gives.
std::string QuestionPicturePath(std::string_view name);

// Whether a picture path ("image\name", as the bank holds it) stays inside the
// picture folder; one that leads out of it counts as missing.
bool PictureStaysInFolder(const std::string& imageFile);

// The grade picture of a grade step 1 to 4: "image\dog5.bmp" to "image\dog2.bmp".
std::string GradePicturePath(int step);

}  // namespace test_
