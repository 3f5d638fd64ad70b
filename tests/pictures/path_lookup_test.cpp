// Paths written on Windows: "\" between folders, names in any letter case.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <filesystem>

#include "tests/support/picture_samples.h"
#include "platform/runtime/paths.h"

namespace platform {
namespace {

class PathLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    root_ = folder_.path().toStdString();
    std::filesystem::create_directories(root_ + "/image/sub");
    // Twin.bmp and twin.bmp must exist side by side, which needs a file system that tells letter
    // case apart. On another one the second write would replace the first.
    for (const char* name : {"image/fig1.bmp", "image/рис.bmp", "image/Twin.bmp", "image/twin.bmp",
                             "image/sub/deep.jpg"}) {
      pictures_testing::WriteFile(root_ + "/" + name, "x");
    }
  }
  std::string root_;

 private:
  QTemporaryDir folder_;
};

TEST_F(PathLookup, FindsEachPartRegardlessOfLetterCase) {
  // Byte order decides between twins: "T" is 0x54 and "t" is 0x74, so TWIN.BMP finds Twin.bmp.
  // When any part is missing, the parts that do exist keep their written case too:
  // "Image\Missing.bmp" becomes "Image/Missing.bmp", not "image/Missing.bmp".
  const struct {
    const char* name;
    const char* written;
    const char* found;
  } cases[] = {
      {"exact name only changes the separators", "image\\fig1.bmp", "image/fig1.bmp"},
      {"folder and file in other case", "IMAGE\\FIG1.BMP", "image/fig1.bmp"},
      {"Cyrillic name in other case", "Image\\РИС.BMP", "image/рис.bmp"},
      {"nested folders in other case", "Image\\SUB\\Deep.JPG", "image/sub/deep.jpg"},
      {"an exact match wins over one in other case", "image\\twin.bmp", "image/twin.bmp"},
      {"of two matches in other case the first in byte order", "image\\TWIN.BMP", "image/Twin.bmp"},
      {"a missing file keeps the path as written", "Image\\Missing.bmp", "Image/Missing.bmp"},
      {"a missing folder keeps the path as written", "Pictures\\fig1.bmp", "Pictures/fig1.bmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The root is joined with a backslash as well, so an absolute path that mixes both separators
    // is covered.
    EXPECT_EQ(ResolvePath(root_ + "\\" + c.written), root_ + "/" + c.found);
  }
}

TEST_F(PathLookup, RelativePathsStartFromTheCurrentFolder) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(root_);
  // The result stays relative: neither the current folder nor "./" is put in front.
  const std::string found = ResolvePath("IMAGE\\Fig1.bmp");
  std::filesystem::current_path(before);
  EXPECT_EQ(found, "image/fig1.bmp");
}

// No files are made for this test, so the answers have to come from the text of the path. Parts
// are compared whole: "..fig.bmp" is a plain name, while ".." is refused even where a later part
// returns to the folder. "/" and "\" both separate parts.
TEST(kPictureFolder, APathStaysInItOnlyFromItsFirstPartWithoutClimbing) {
  const struct {
    const char* name;
    const char* path;
    bool stays;
  } cases[] = {
      {"a file in the folder", "image\\fig1.bmp", true},
      {"the folder in other case, with a subfolder", "IMAGE\\sub\\deep.jpg", true},
      {"a current-folder part", "image\\.\\fig1.bmp", true},
      {"a name that only begins with two dots", "image\\..fig.bmp", true},
      {"a part that climbs out", "image\\..\\secret.bmp", false},
      {"climbing out and back in", "image\\..\\image\\fig1.bmp", false},
      {"climbing with the other separator", "image/../secret.bmp", false},
      {"another folder", "pictures\\fig1.bmp", false},
      {"a path from the root", "\\image\\fig1.bmp", false},
      {"an absolute path", "/etc/image/fig1.bmp", false},
      {"a drive", "C:\\image\\fig1.bmp", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StaysInFolder(c.path, "image"), c.stays);
  }
}

}  // namespace
}  // namespace platform
