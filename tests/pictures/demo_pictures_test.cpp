// The demo test's own pictures, as our drawing scripts wrote them, all load at
// the size their files declare.
#include <gtest/gtest.h>

#include <string>

#include "platform/pictures/picture.h"

namespace {

struct DemoPicture {
  const char* name;
  int width;
  int height;
};

TEST(DemoPictures, EveryFormatLoadsAtItsOwnSize) {
  const DemoPicture pictures[] = {
      {"fig1.bmp", 300, 200}, {"fig2.ico", 48, 48},  {"fig3.jpg", 640, 480},  {"fig4.jpeg", 400, 300},
      {"fig5.wmf", 300, 200}, {"fig6.emf", 288, 192}, {"dog5.bmp", 113, 201}, {"dog2.bmp", 113, 201},
  };
  for (const auto& p : pictures) {
    const std::string path = std::string(KVAREL_DEMO_DIR) + "/image/" + p.name;
    try {
      const platform::LoadedPicture picture = platform::LoadPictureFile(path);
      EXPECT_EQ(picture.width, p.width) << p.name;
      EXPECT_EQ(picture.height, p.height) << p.name;
      EXPECT_FALSE(picture.image.isNull()) << p.name;
    } catch (const std::exception& e) {
      ADD_FAILURE() << p.name << ": " << e.what();
    }
  }
}

}  // namespace
