// Metafiles drawn by the picture helper: their text shows in its own letters
// and can name no file, and a drawing is made no larger than its box needs.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>

#include "tests/support/picture_samples.h"
#include "platform/pictures/picture.h"
#include "platform/runtime/errors.h"

namespace platform {
namespace {

using namespace pictures_testing;

std::string U8(std::u16string_view text) {
  return QString::fromUtf16(text.data(), text.size()).toStdString();
}

// QRect's bottom and right belong to the area, hence <=. The area must lie inside the image; an
// empty one gives false.
bool HasColour(const QImage& image, QRect area, const std::function<bool(QRgb)>& match) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (match(image.pixel(x, y))) return true;
    }
  }
  return false;
}

// Alpha is tested because a fully transparent pixel usually has zero colours and would pass for
// black.
bool IsDark(QRgb pixel) { return qAlpha(pixel) > 128 && qRed(pixel) < 80 && qGreen(pixel) < 80 && qBlue(pixel) < 80; }
// Red and blue must be low too, or white would count as green; the margins leave room for scaling
// and blending.
bool IsGreen(QRgb pixel) { return qGreen(pixel) > 200 && qRed(pixel) < 80 && qBlue(pixel) < 80; }

// Counts the openings of one file by any process.
class OpenWatch {
 public:
  // Without IN_NONBLOCK, Events would hang in read when nothing has happened.
  explicit OpenWatch(const std::string& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // The file must exist by now, since inotify can watch only what is there.
    inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_ACCESS);
  }
  ~OpenWatch() { ::close(fd_); }
  // Reading takes the events out of the queue, so a call counts what came since the one before. An
  // event on a watched file carries no name and is exactly one inotify_event long. With nothing
  // queued read gives -1, which counts as 0.
  int Events() const {
    alignas(inotify_event) char buffer[4096];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    return n > 0 ? static_cast<int>(n / sizeof(inotify_event)) : 0;
  }

 private:
  int fd_;
};

TEST(Metafiles, TextCanNameNoFileToDraw) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string canary = folder.path().toStdString() + "/c.png";
  QImage green(64, 64, QImage::Format_RGB32);
  green.fill(qRgb(0, 255, 0));
  ASSERT_TRUE(green.save(QString::fromStdString(canary)));
  const OpenWatch watch(canary);
  // The canary was saved before the watch began, so the test's own writing is not counted.
  ASSERT_EQ(watch.Events(), 0);

  const std::string image = "<image width=\"99\" height=\"99\" xlink:href=\"" + canary + "\"/>";
  const std::string xlink = "xmlns:xlink=\"http://www.w3.org/1999/xlink\" ";
  // Put unescaped into SVG, this would close the text element, draw the canary and open a new text
  // element to keep the markup balanced. substr(7) drops "<image " so that the xlink namespace can
  // be declared inside the tag.
  const std::string wmfText = "</text><image " + xlink + image.substr(7) + "<text>";
  // The same for text wrapped in a CDATA section, which has to be closed first and opened again at
  // the end.
  const std::string emfText = "]]></text>" + image + "<text><![CDATA[";
  const struct {
    const char* name;
    const char* extension;
    std::string bytes;
  } cases[] = {
      {"wmf", "wmf", WmfWithText(120, 40, wmfText, 0)},
      {"emf", "emf", EmfWithText(120, 40, std::u16string(emfText.begin(), emfText.end()))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      const LoadedPicture picture = LoadPictureBytes(c.extension, c.bytes);
      EXPECT_FALSE(HasColour(picture.image, picture.image.rect(), IsGreen)) << "the named file was drawn";
    } catch (const EPictureFormatError&) {
      // Refusing the picture is as good.
    }
    // Checked after a refusal as well: a file opened and then not drawn would still have been
    // reached through the text.
    EXPECT_EQ(watch.Events(), 0) << "the named file was opened";
  }
}

TEST(Metafiles, TextShowsInTheFontsCodePage) {
  const std::string privet = U8(u"Привет");
  const struct {
    const char* name;
    const char* extension;
    std::string bytes;
  } cases[] = {
      {"wmf, Russian character set", "wmf", WmfWithText(120, 40, "\xCF\xF0\xE8\xE2\xE5\xF2", 204)},
      {"wmf, default character set", "wmf", WmfWithText(120, 40, "\xCF\xF0\xE8\xE2\xE5\xF2", 1)},
      {"wmf, Western character set", "wmf", WmfWithText(120, 40, "Gr\xFC\xDF" "e", 0)},
      {"wmf, characters that need escaping", "wmf", WmfWithText(120, 40, "a<b&c>\"d'", 0)},
      {"emf", "emf", EmfWithText(120, 40, u"Привет")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LoadedPicture picture = LoadPictureBytes(c.extension, c.bytes);
    // Must stop the case on failure, as the search below reads up to x 104 and y 34 and needs a
    // picture of this size. Neither red nor blue passes IsDark, so a match comes from the letters.
    ASSERT_EQ(picture.image.size(), QSize(120, 40));
    // The text starts at 15, 10 in letters 20 high over the red and blue halves.
    EXPECT_TRUE(HasColour(picture.image, QRect(15, 10, 90, 25), IsDark)) << "no text drawn";
  }
}

TEST(Metafiles, AreDrawnAtTheSizeOfTheirBoxWhileKeepingTheirOwnSize) {
  // 20000 x 10000 in 636 x 364 is bound by its width: 636 / 20000 gives 636 x 318. Turned upright
  // it is bound by its height, 364 / 20000, and gives 182 x 364. Without a box the longer side is
  // held to 2048, and a drawing smaller than its box is not enlarged.
  const struct {
    const char* name;
    const char* extension;
    std::string bytes;
    int boxWidth, boxHeight;
    int width, height;
    QSize drawn;
  } cases[] = {
      {"wmf of 200 megapixels", "wmf", WmfBytes(20000, 10000), 636, 364, 20000, 10000, QSize(636, 318)},
      {"emf of 200 megapixels", "emf", EmfBytes(10000, 20000), 636, 364, 10000, 20000, QSize(182, 364)},
      {"wmf smaller than its box", "wmf", WmfBytes(120, 80), 636, 364, 120, 80, QSize(120, 80)},
      {"emf without a box", "emf", EmfBytes(150, 90), 0, 0, 150, 90, QSize(150, 90)},
      {"emf of 200 megapixels without a box", "emf", EmfBytes(20000, 10000), 0, 0, 20000, 10000, QSize(2048, 1024)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LoadedPicture picture = LoadPictureBytes(c.extension, c.bytes, c.boxWidth, c.boxHeight);
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    ASSERT_EQ(picture.image.size(), c.drawn);
    // A quarter and three quarters across are the middles of the red and blue halves, so a drawing
    // cropped instead of scaled would show the wrong colour on the right.
    const QRgb left = picture.image.pixel(c.drawn.width() / 4, c.drawn.height() / 2);
    const QRgb right = picture.image.pixel(c.drawn.width() * 3 / 4, c.drawn.height() / 2);
    EXPECT_EQ(qRed(left), 255) << std::hex << left;
    EXPECT_EQ(qBlue(right), 255) << std::hex << right;
  }
}

TEST(Metafiles, ADrawingOverItsTimeIsAFormatError) {
  // 300,000 rectangles make the drawing slow although the picture itself is just 600 x 500, so the
  // size limits cannot be what refuses it.
  const std::string bytes = WmfWithRectangles(600, 500, 300'000);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(LoadPictureBytes("wmf", bytes, 636, 364), EPictureFormatError);
  // Not a timing target, only a guard that the helper was stopped at all.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
}  // namespace platform
