#include "testdata/pictures.h"

namespace test_ {

std::string QuestionPicturePath(std::string_view name) { return std::string(PictureFolder).append(name); }

std::string GradePicturePath(int step) {
  return std::string(PictureFolder) + "dog" + std::to_string(6 - step) + ".bmp";
}

}  // namespace test_
