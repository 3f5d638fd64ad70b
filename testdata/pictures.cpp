/*
 * Builds picture paths by putting the folder prefix in front, and checks a path against that same
 * folder with its trailing backslash cut off.
 */
#include "testdata/pictures.h"

#include "platform/runtime/paths.h"

namespace test_ {

std::string QuestionPicturePath(std::string_view name) { return std::string(kPictureFolder).append(name); }

bool PictureStaysInFolder(const std::string& imageFile) {
  return platform::StaysInFolder(imageFile, std::string(kPictureFolder.substr(0, kPictureFolder.size() - 1)));
}

std::string GradePicturePath(int step) {
  return std::string(kPictureFolder) + "dog" + std::to_string(6 - step) + ".bmp";
}

}  // namespace test_
