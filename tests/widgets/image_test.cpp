// Picture boxes: loading keeps the old picture on failure, the picture's own
// size, and stretched drawing without the bottom-left pixel's colour.
#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QTemporaryDir>
#include <chrono>
#include <optional>
#include <QWidget>

#include "platform/runtime/errors.h"
#include "platform/widgets/widget_support.h"
#include "widget_fixture.h"

namespace platform::testing {
namespace {

// Loads small generated pictures into an Image on the fixture's form and checks its reported size
// and the pixels it draws. WritePicture saves a file in a temporary directory, and Load passes its
// path to the asynchronous load and turns the event loop until the callback answers, so a test
// reads as plain sequence. The drawing tests then grab the form into a QImage and compare single
// pixels. The last test needs no form and runs WithBottomLeftTransparent on an image in memory.
class ImageTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // A fatal failure here ends SetUp, and googletest then skips the test body, so no test runs
    // with a null image.
    ASSERT_TRUE(dir.isValid());
    image = new Image(form.get());
  }
  // A picture with a white ground and a red square in its middle.
  std::string WritePicture(const char* name, int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // Integer division sets the square: an 8 by 6 picture is red for x 2 to 5 and y 1 to 3. The
    // corners stay white, the bottom-left one included.
    for (int y = height / 4; y < height * 3 / 4; ++y) {
      for (int x = width / 4; x < width * 3 / 4; ++x) picture.setPixel(x, y, qRgb(255, 0, 0));
    }
    const QString path = dir.filePath(QString::fromUtf8(name));
    EXPECT_TRUE(picture.save(path));
    return path.toStdString();
  }

  // The load as the window makes it, the event loop run until it is done.
  bool Load(const std::string& path) {
    // Empty until the callback runs, which keeps a load that never answered apart from one that
    // answered false.
    std::optional<bool> loaded;
    image->LoadPrepared({path, nullptr}, 0, 0, [&](bool done) { loaded = done; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!loaded && std::chrono::steady_clock::now() < deadline) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    EXPECT_TRUE(loaded.has_value()) << path;
    return loaded.value_or(false);
  }

  QTemporaryDir dir;
  Image* image = nullptr;
};

TEST_F(ImageTest, KnowsThePicturesOwnSize) {
  EXPECT_FALSE(image->HasPicture());
  EXPECT_EQ(image->PictureWidth(), 0);
  EXPECT_TRUE(Load(WritePicture("a.bmp", 40, 30)));
  EXPECT_TRUE(image->HasPicture());
  EXPECT_EQ(image->PictureWidth(), 40);
  EXPECT_EQ(image->PictureHeight(), 30);
}

TEST_F(ImageTest, FailedLoadKeepsTheOldPicture) {
  ASSERT_TRUE(Load(WritePicture("a.bmp", 40, 30)));
  EXPECT_FALSE(Load(dir.filePath("missing.bmp").toStdString()));
  // The file exists and holds a whole picture, so the refusal comes from its format, not from a
  // missing file.
  EXPECT_FALSE(Load(WritePicture("a.png", 40, 30)));
  EXPECT_THROW(image->LoadFromResource(":/platform_tests/missing.svg"), EPictureOpenError);
  EXPECT_EQ(image->PictureWidth(), 40);
  EXPECT_EQ(image->PictureHeight(), 30);
}

TEST_F(ImageTest, LoadsAPictureCompiledIntoTheProgram) {
  image->LoadFromResource(":/platform_tests/bar.svg");
  EXPECT_EQ(image->PictureWidth(), 20);
  EXPECT_EQ(image->PictureHeight(), 10);
}

TEST_F(ImageTest, StretchedTransparentPictureShowsTheFormThroughItsGround) {
  form->SetColor({0, 0, 255});
  image->SetBounds(10, 10, 80, 60);
  image->SetStretch(true);
  image->SetTransparent(true);
  ASSERT_TRUE(Load(WritePicture("a.bmp", 8, 6)));
  // The 8 by 6 picture fills 80 by 60, ten times its size. Form point (12, 12) is box point (2, 2)
  // and falls in white source pixel (0, 0); the middle falls in red pixel (4, 3).
  const QImage shown = platform::WidgetOf(form.get())->grab().toImage();
  EXPECT_EQ(shown.pixelColor(12, 12), QColor(0, 0, 255));        // the white ground is left out
  EXPECT_EQ(shown.pixelColor(10 + 40, 10 + 30), QColor(255, 0, 0));  // the middle, stretched
  EXPECT_EQ(shown.pixelColor(10 + 78, 10 + 58), QColor(0, 0, 255));
}

TEST_F(ImageTest, UnstretchedPictureKeepsItsOwnSize) {
  form->SetColor({0, 0, 255});
  image->SetBounds(10, 10, 80, 60);
  ASSERT_TRUE(Load(WritePicture("a.bmp", 8, 6)));
  const QImage shown = platform::WidgetOf(form.get())->grab().toImage();
  EXPECT_EQ(shown.pixelColor(10, 10), QColor(255, 255, 255));
  // Box point (20, 20) lies beyond the 8 by 6 picture, so the form's blue shows there.
  EXPECT_EQ(shown.pixelColor(10 + 20, 10 + 20), QColor(0, 0, 255));
}

TEST(BottomLeftTransparency, ClearsEveryPixelOfThatColourOnly) {
  QImage picture(3, 2, QImage::Format_RGB32);
  picture.fill(Qt::white);
  picture.setPixel(1, 0, qRgb(0, 128, 128));
  const QImage result = WithBottomLeftTransparent(picture);
  EXPECT_EQ(qAlpha(result.pixel(0, 1)), 0);
  EXPECT_EQ(qAlpha(result.pixel(2, 0)), 0);
  // qRgb gives full alpha, so the comparison also proves that this pixel stayed opaque.
  EXPECT_EQ(result.pixel(1, 0), qRgb(0, 128, 128));
}

}  // namespace
}  // namespace platform::testing
