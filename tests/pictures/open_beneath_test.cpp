// Opening beneath a folder: links that stay inside are followed, whatever
// leads out (a link from the root or up past the folder, "..", a path from the
// root) is refused, the same with openat2 and without it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/pictures/open_beneath.h"
#include "platform/runtime/descriptor.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// One read into 64 bytes is enough, since the longest text the fixture writes, "elsewhere", has
// nine. A failed read gives an empty string, the same as an empty file, so it shows up as a
// mismatch with the expected text.
std::string Contents(int fd) {
  char buffer[64];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// root/test is the folder: image/pic.bmp in it, outside.bmp and elsewhere/ beside it.
class Beneath : public ::testing::Test {
 protected:
  // Each file holds a different text, so the contents read back tell which file a path really
  // reached.
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    const fs::path root = root_.path().toStdString();
    test_ = root / "test";
    fs::create_directories(test_ / "image");
    fs::create_directories(root / "elsewhere");
    std::ofstream(test_ / "image" / "pic.bmp") << "pic";
    std::ofstream(test_ / "top.bmp") << "top";
    std::ofstream(root / "outside.bmp") << "outside";
    std::ofstream(root / "elsewhere" / "pic.bmp") << "elsewhere";
    // The system resolves a relative target from the folder that holds the link, not from the
    // current one: "../top.bmp" inside image means test/top.bmp.
    fs::create_symlink("pic.bmp", test_ / "image" / "inside.bmp");
    fs::create_symlink("../top.bmp", test_ / "image" / "up.bmp");
    fs::create_symlink("image", test_ / "alias");
    fs::create_symlink(root / "outside.bmp", test_ / "image" / "absolute.bmp");
    // Two steps up from test/image lead to the root, one level above the folder under test.
    fs::create_symlink("../../outside.bmp", test_ / "image" / "climbing.bmp");
    fs::create_symlink("../elsewhere", test_ / "out");
    fs::create_symlink("none.bmp", test_ / "image" / "dangling.bmp");
    // A link may be made before its target exists, which is what lets the two links name each
    // other.
    fs::create_symlink("loop2", test_ / "image" / "loop1");
    fs::create_symlink("loop1", test_ / "image" / "loop2");
    // O_PATH yields a descriptor that serves only as a starting point for other opens; its
    // contents cannot be read through it.
    folder_ = Descriptor(::open(test_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_GE(folder_.get(), 0);
  }

  QTemporaryDir root_;
  fs::path test_;
  // Declared after root_, so it is destroyed before the temporary folder is removed.
  Descriptor folder_;
};

struct BeneathCase {
  const char* name;
  const char* path;
  const char* contents;  // nullptr: refused with error
  int error;
};

TEST_F(Beneath, FollowsLinksInsideAndRefusesWhatLeadsOut) {
  // EXDEV stands for leaving the folder, while the ordinary errors ENOENT, ELOOP and ENOTDIR must
  // come through as they are. "../test/image/pic.bmp" ends at a file inside and is still refused,
  // because the way there passes outside.
  const BeneathCase cases[] = {
      {"a plain file", "image/pic.bmp", "pic", 0},
      {"a link to a picture beside it", "image/inside.bmp", "pic", 0},
      {"a link up to a picture still inside", "image/up.bmp", "top", 0},
      {"a file through a linked folder inside", "alias/inside.bmp", "pic", 0},
      {"dot-dot that stays inside", "image/../top.bmp", "top", 0},
      {"a link from the root", "image/absolute.bmp", nullptr, EXDEV},
      {"a link up out of the folder", "image/climbing.bmp", nullptr, EXDEV},
      {"a folder that is a link out", "out/pic.bmp", nullptr, EXDEV},
      {"dot-dot out of the folder", "../outside.bmp", nullptr, EXDEV},
      {"dot-dot out and back in", "../test/image/pic.bmp", nullptr, EXDEV},
      {"a path from the root", "/etc/passwd", nullptr, EXDEV},
      {"a missing file", "image/none.bmp", nullptr, ENOENT},
      {"a link to a missing file", "image/dangling.bmp", nullptr, ENOENT},
      {"links in a loop", "image/loop1", nullptr, ELOOP},
      {"a file in place of a folder", "top.bmp/pic.bmp", nullptr, ENOTDIR},
  };
  // Both functions run through the same table, so they must agree on the error code as well as on
  // success.
  const struct {
    const char* name;
    int (*open)(int, const std::string&, int);
  } openers[] = {{"openat2", OpenBeneath}, {"stepwise", OpenBeneathStepwise}};
  for (const auto& opener : openers) {
    for (const BeneathCase& c : cases) {
      SCOPED_TRACE(std::string(opener.name) + ": " + c.name);
      // Cleared so that an error left by the previous case cannot pass for this one's.
      errno = 0;
      const Descriptor file(opener.open(folder_.get(), c.path, O_RDONLY));
      if (c.contents != nullptr) {
        ASSERT_GE(file.get(), 0) << std::strerror(errno);
        EXPECT_EQ(Contents(file.get()), c.contents);
      } else {
        EXPECT_LT(file.get(), 0);
        EXPECT_EQ(errno, c.error) << std::strerror(errno);
      }
    }
  }
}

// AT_FDCWD takes the place of a real descriptor here, so the current folder has to be the boundary
// that links may not cross.
TEST_F(Beneath, TheCurrentFolderIsTheFolderForAtFdcwd) {
  const fs::path before = fs::current_path();
  fs::current_path(test_);
  const Descriptor inside(OpenBeneath(AT_FDCWD, "image/up.bmp", O_RDONLY));
  const Descriptor outside(OpenBeneath(AT_FDCWD, "image/climbing.bmp", O_RDONLY));
  // Saved at once, because changing the folder back makes system calls that may overwrite errno.
  const int outsideError = errno;
  // Done before the assertions: a failed ASSERT returns early and would leave the process in a
  // folder about to be deleted.
  fs::current_path(before);
  ASSERT_GE(inside.get(), 0);
  EXPECT_EQ(Contents(inside.get()), "top");
  EXPECT_LT(outside.get(), 0);
  EXPECT_EQ(outsideError, EXDEV);
}

}  // namespace
}  // namespace platform
