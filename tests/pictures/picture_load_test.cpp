// Loading picture files: the decoder each extension names, the sizes and
// colours they yield, and the two kinds of failure.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "tests/support/picture_samples.h"
#include "platform/runtime/errors.h"
#include "platform/pictures/picture.h"

namespace platform {
namespace {

using namespace pictures_testing;

class PictureFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    // The loader's tests expect this folder to exist; WriteFile creates files but not the folders
    // above them.
    std::filesystem::create_directory(Path("image"));
  }
  // A path inside the test's folder, as a test file writes it ("\\" between folders).
  std::string Path(const std::string& relative) const { return folder_.path().toStdString() + "/" + relative; }
  // Writes the file a path names and returns the path.
  std::string Write(const std::string& relative, const std::string& bytes) const {
    // On disk the separators must be "/", since "\" is an ordinary character in a Linux file name.
    // The path returned keeps "\", so a test that loads it also goes through the translation of
    // Windows paths.
    std::string onDisk = relative;
    std::replace(onDisk.begin(), onDisk.end(), '\\', '/');
    WriteFile(Path(onDisk), bytes);
    return Path(relative);
  }

 private:
  QTemporaryDir folder_;
};

// Compares each colour channel with a tolerance of 24 and ignores alpha, which leaves room for
// JPEG loss and for the drawing of metafiles. Against pure red, (231, 24, 24) passes and (230, 0,
// 0) does not.
bool Near(QRgb pixel, QRgb expected) {
  const auto close = [](int a, int b) { return std::abs(a - b) <= 24; };
  return close(qRed(pixel), qRed(expected)) && close(qGreen(pixel), qGreen(expected)) &&
         close(qBlue(pixel), qBlue(expected));
}

struct FormatCase {
  const char* name;
  const char* file;
  // A function rather than ready bytes, so a sample is built only when its case runs, under that
  // case's trace.
  std::function<std::string()> bytes;
  int width, height;
  // Expected colours a quarter and three quarters of the way across, at half the height.
  QRgb left, right;
};

TEST_F(PictureFiles, EveryFormatLoadsAtItsOwnSizeWithItsColours) {
  const QRgb red = qRgb(255, 0, 0);
  const QRgb blue = qRgb(0, 0, 255);
  // The grey case expects the brightness of red and blue rather than the colours: 0.299 x 255 is
  // about 76 and 0.114 x 255 about 29. The other cases share one drawing, so the sizes differ
  // mainly to show that each file's own size is reported.
  const FormatCase cases[] = {
      {"bitmap", "image\\a.bmp", [] { return BmpBytes(40, 30); }, 40, 30, red, blue},
      {"icon", "image\\a.ico", [] { return IcoBytes(48, 32); }, 48, 32, red, blue},
      {"jpeg named jpg", "image\\a.jpg", [] { return JpegBytes(64, 48); }, 64, 48, red, blue},
      {"jpeg named jpeg", "image\\a.jpeg", [] { return JpegBytes(33, 17); }, 33, 17, red, blue},
      {"grey jpeg", "image\\grey.jpg", [] { return JpegBytes(40, 24, JpegKind::kGrey); }, 40, 24,
       qRgb(76, 76, 76), qRgb(29, 29, 29)},
      {"cmyk jpeg", "image\\cmyk.jpg", [] { return JpegBytes(40, 24, JpegKind::kCmyk); }, 40, 24, red, blue},
      {"progressive jpeg", "image\\p.jpg", [] { return JpegBytes(40, 24, JpegKind::kProgressive); }, 40, 24, red,
       blue},
      {"progressive jpeg of a hundred scans", "image\\p100.jpg", [] { return ManyScansJpegBytes(40, 24, 100); }, 40,
       24, red, blue},
      {"arithmetic-coded jpeg", "image\\arith.jpg", [] { return JpegBytes(40, 24, JpegKind::kArithmetic); }, 40, 24,
       red, blue},
      {"jpeg with restart markers", "image\\rst.jpg", [] { return JpegBytes(40, 24, JpegKind::kRestartMarkers); }, 40,
       24, red, blue},
      {"jpeg with full colour resolution", "image\\444.jpg", [] { return JpegBytes(40, 24, JpegKind::kFullChroma); },
       40, 24, red, blue},
      {"jpeg with exif and comment", "image\\exif.jpg", [] { return JpegBytes(40, 24, JpegKind::kMarkers); }, 40, 24,
       red, blue},
      {"windows metafile", "image\\a.wmf", [] { return WmfBytes(120, 80); }, 120, 80, red, blue},
      {"enhanced metafile", "image\\a.emf", [] { return EmfBytes(150, 90); }, 150, 90, red, blue},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    const LoadedPicture picture = LoadPictureFile(Write(c.file, c.bytes()));
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    // An assertion, because reading pixels from an image of another size could fall outside it.
    ASSERT_EQ(picture.image.size(), QSize(c.width, c.height));
    // The samples stay well away from the border between the halves, where JPEG blurs the colours.
    // In a picture 40 wide the border is at 20 and the samples are at 10 and 30.
    const QRgb left = picture.image.pixel(c.width / 4, c.height / 2);
    const QRgb right = picture.image.pixel(c.width * 3 / 4, c.height / 2);
    EXPECT_TRUE(Near(left, c.left)) << std::hex << left;
    EXPECT_TRUE(Near(right, c.right)) << std::hex << right;
  }
}

// A size beyond the end returns the bytes whole.
std::string Cut(const std::string& bytes, std::size_t size) { return bytes.substr(0, size); }

// An EMF whose header says its description lies far beyond the file.
std::string EmfWithStrayDescription() {
  std::string bytes = EmfBytes(20, 20);
  // The description's length is the little-endian number at offset 60 and its position the one at
  // 64. Setting the third byte of the position to 1 gives 1 x 65536, while the whole sample is
  // only 260 bytes long.
  bytes[60] = 10;            // ten characters
  bytes[64 + 2] = '\x01';    // at 65536
  return bytes;
}

// A WMF whose header claims a record of two gigabytes.
std::string WmfWithHugeRecord() {
  std::string bytes = WmfBytes(20, 20);
  // The records' header starts after the 22 bytes of the placeable one, and its longest-record
  // field takes bytes 12 to 15. The top byte 0x40 turns 8 into 0x40000008 words of two bytes each,
  // just over two gigabytes.
  bytes[22 + 15] = '\x40';
  return bytes;
}

// libemf2svg reads a world transform whole, whatever size its record says: past
// the end of this file, which crashes it.
std::string EmfWithShortTransformRecord() {
  // The record gives its size as 12 bytes, but a full transform record takes 36: type, size, six
  // floats and a mode. Starting at 108 it would end at 144, while the file ends at 140.
  const char records[] = {36, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0,                         // MODIFYWORLDTRANSFORM
                          14, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 20, 0, 0, 0};  // EOF
  // The first 108 bytes are the EMF header, kept unchanged. The length is passed explicitly
  // because the records contain zero bytes, at which a plain C string would stop.
  return EmfBytes(20, 20).substr(0, 108) + std::string(records, sizeof records);
}

std::string EmfOfNoSize() {
  std::string bytes = EmfBytes(20, 20);
  // Bytes 16 to 19 hold the right edge of the bounds. They become 0xFFFFFFFE, which is -2 as a
  // signed number, while the left edge stays 0.
  bytes[16] = '\xFE';  // right edge left of the left edge
  bytes[17] = bytes[18] = bytes[19] = '\xFF';
  return bytes;
}

// Every header version and bit depth of a bitmap that Qt reads (it refuses the
// 52- and 56-byte headers), in a file and inside an icon.
TEST(PictureBytes, EveryBitmapLayoutLoadsWithItsColours) {
  // A layout lists the header's size in bytes, the bits per pixel, the compression (1 is RLE8, 2
  // is RLE4, 3 is bit fields) and whether rows run from the top down.
  const struct {
    const char* name;
    BmpLayout layout;
  } layouts[] = {
      {"OS/2 1.x, 1 bit", {12, 1}},     {"OS/2 1.x, 4 bits", {12, 4}},      {"OS/2 1.x, 8 bits", {12, 8}},
      {"OS/2 1.x, 24 bits", {12, 24}},  {"info, 1 bit", {40, 1}},           {"info, 4 bits", {40, 4}},
      {"info, 8 bits", {40, 8}},        {"info, 16 bits", {40, 16}},        {"info, 24 bits", {40, 24}},
      {"info, 32 bits", {40, 32}},      {"info, RLE8", {40, 8, 1}},         {"info, RLE4", {40, 4, 2}},
      {"info, 16-bit fields", {40, 16, 3}}, {"info, 32-bit fields", {40, 32, 3}},
      {"info, top-down", {40, 24, 0, true}}, {"OS/2 2.x, 8 bits", {64, 8}},    {"v4, 32-bit fields", {108, 32, 3}}, {"v5, 24 bits", {124, 24}},
      {"v5, 16-bit fields", {124, 16, 3}},
  };
  for (const auto& l : layouts) {
    SCOPED_TRACE(l.name);
    const LoadedPicture picture = LoadPictureBytes("bmp", BitmapBytes(40, 30, l.layout));
    ASSERT_EQ(picture.image.size(), QSize(40, 30));
    // The two samples lie in different rows as well as different halves, so rows read at a wrong
    // length are likely to show as a wrong colour.
    EXPECT_TRUE(Near(picture.image.pixel(10, 5), qRgb(255, 0, 0))) << std::hex << picture.image.pixel(10, 5);
    EXPECT_TRUE(Near(picture.image.pixel(30, 25), qRgb(0, 0, 255))) << std::hex << picture.image.pixel(30, 25);
    // An icon holds a plain bitmap of a depth Qt draws icons in.
    if (l.layout.compression != 0 || l.layout.topDown || l.layout.headerBytes != 40 || l.layout.bitCount == 16) continue;
    // Only the uncompressed 40-byte headers of 1, 4, 8, 24 and 32 bits get this far.
    const LoadedPicture icon = LoadPictureBytes("ico", IcoBytes(32, 16, l.layout));
    ASSERT_EQ(icon.image.size(), QSize(32, 16));
    EXPECT_TRUE(Near(icon.image.pixel(8, 8), qRgb(255, 0, 0))) << std::hex << icon.image.pixel(8, 8);
    EXPECT_TRUE(Near(icon.image.pixel(24, 8), qRgb(0, 0, 255))) << std::hex << icon.image.pixel(24, 8);
  }
  // An icon entry may hold a whole PNG in place of a bitmap, which takes another way through the
  // decoder.
  const LoadedPicture png = LoadPictureBytes("ico", IcoWithPngBytes(32, 16));
  ASSERT_EQ(png.image.size(), QSize(32, 16));
  EXPECT_TRUE(Near(png.image.pixel(24, 8), qRgb(0, 0, 255)));
  EXPECT_EQ(LoadPictureBytes("ico", IcoBytes(32, 16, {40, 32}, true)).width, 32);
}

struct BoxCase {
  const char* name;
  const char* extension;
  std::function<std::string()> bytes;
  // The space the picture is to be shown in; 0 by 0 means no box is given.
  int boxWidth, boxHeight;
  int width, height;  // the picture's own
  QSize handed;       // what the window's process gets
};

// The window's process gets no more pixels than the box needs: a large picture
// comes shrunk as the question's fit shrinks it, a small one at its own size.
TEST(PictureBytes, EveryFormatIsHandedOverAtTheSizeOfItsBox) {
  // The smaller of the two ratios sets the scale, and sizes round to the nearest pixel. For 800 x
  // 600 in 636 x 364 the ratios are 0.795 and 0.607, so the result is 485 x 364. Without a box the
  // longer side is held to 2048: 2100 x 100 becomes 2048 x 98, from 97.5.
  const BoxCase cases[] = {
      {"bitmap larger than its box", "bmp", [] { return BmpBytes(800, 600); }, 636, 364, 800, 600, QSize(485, 364)},
      {"bitmap smaller than its box", "bmp", [] { return BmpBytes(300, 200); }, 636, 364, 300, 200, QSize(300, 200)},
      {"icon larger than its box", "ico", [] { return IcoBytes(48, 32); }, 24, 24, 48, 32, QSize(24, 16)},
      {"jpeg larger than its box", "jpg", [] { return JpegBytes(1000, 750); }, 636, 364, 1000, 750,
       QSize(485, 364)},
      {"progressive jpeg larger than its box", "jpg", [] { return JpegBytes(1000, 750, JpegKind::kProgressive); },
       636, 364, 1000, 750, QSize(485, 364)},
      {"bitmap wider than a drawing without a box", "bmp", [] { return BitmapBytes(2100, 100); }, 0, 0, 2100, 100,
       QSize(2048, 98)},
      {"jpeg without a box", "jpeg", [] { return JpegBytes(4000, 200); }, 0, 0, 4000, 200, QSize(2048, 102)},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    const LoadedPicture picture = LoadPictureBytes(c.extension, c.bytes(), c.boxWidth, c.boxHeight);
    // Width and height still report the size stored in the file, even when the image handed over
    // is smaller.
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    ASSERT_EQ(picture.image.size(), c.handed);
    // Sampled in the coordinates of the shrunk image, not in those of the original.
    const QRgb left = picture.image.pixel(c.handed.width() / 4, c.handed.height() / 2);
    const QRgb right = picture.image.pixel(c.handed.width() * 3 / 4, c.handed.height() / 2);
    EXPECT_TRUE(Near(left, qRgb(255, 0, 0))) << std::hex << left;
    EXPECT_TRUE(Near(right, qRgb(0, 0, 255))) << std::hex << right;
  }
}

TEST_F(PictureFiles, DamagedFilesAreFormatErrorsThatNameTheFile) {
  // The cuts fall inside structures of known length: 20 of a bitmap's 54 header bytes, 10 of the
  // 22 in an icon's directory, 30 of a WMF's 40 and 60 of an EMF's 108. The samples that claim
  // large sizes carry little data, so the claim has to be checked against what the file holds.
  const struct {
    const char* name;
    const char* file;
    std::string bytes;
    // A case that sets this also pins down which check turned the file away, not just that one
    // did.
    const char* why = "";  // a part of the reason given
  } cases[] = {
      {"empty bitmap", "image\\empty.bmp", ""},
      {"RLE4 bitmap claiming 14000 x 14000", "image\\rle4.bmp", RunLengthBitmapClaiming(14000, 14000, 2),
       "run-length data is too short"},
      {"RLE8 bitmap claiming 14000 x 14000, top-down", "image\\rle8.bmp",
       RunLengthBitmapClaiming(14000, 14000, 1, true), "run-length data is too short"},
      {"bitmap claiming 6000 rows, holding one", "image\\rows.bmp", BitmapClaimingRows(6000, 6000, 1),
       "pixel data is shorter"},
      {"progressive jpeg claiming 13000 x 13000", "image\\claim.jpg",
       JpegClaiming(13000, 13000, JpegKind::kProgressive), "Damaged JPEG picture"},
      {"bitmap cut inside its header", "image\\cut.bmp", Cut(BmpBytes(40, 30), 20)},
      {"icon cut inside its directory", "image\\cut.ico", Cut(IcoBytes(32, 32), 10)},
      {"empty jpeg", "image\\empty.jpg", ""},
      {"jpeg cut before its frame header", "image\\cut.jpg", Cut(JpegBytes(64, 48), 20)},
      {"text named jpeg", "image\\text.jpeg", "This is no picture at all"},
      {"progressive jpeg of a thousand scans", "image\\scans.jpg", ManyScansJpegBytes(256, 256, 1000),
       "too many scans"},
      {"text named wmf", "image\\text.wmf", "This is no picture at all"},
      {"wmf cut inside its header", "image\\cut.wmf", Cut(WmfBytes(20, 20), 30)},
      {"wmf claiming a huge record", "image\\huge.wmf", WmfWithHugeRecord()},
      {"emf cut inside its header", "image\\cut.emf", Cut(EmfBytes(20, 20), 60)},
      {"emf with its description outside the file", "image\\desc.emf", EmfWithStrayDescription()},
      {"emf of no size", "image\\nosize.emf", EmfOfNoSize()},
      {"emf of its header alone", "image\\header.emf", Cut(EmfBytes(20, 20), 108)},
      {"emf that crashes libemf2svg", "image\\crash.emf", EmfWithShortTransformRecord()},
      {"emf whose last record runs past the end", "image\\short.emf", Cut(EmfBytes(20, 20), EmfBytes(20, 20).size() - 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      LoadPictureFile(Write(c.file, c.bytes));
      // Reached only when the load did not throw. An exception of an unrelated type passes the
      // handler below and fails the test as well.
      ADD_FAILURE() << "loaded";
    } catch (const EPictureFormatError& e) {
      // The message must quote the path as the caller wrote it, with its backslashes, not the path
      // found on disk.
      EXPECT_NE(std::string(e.what()).find(Path(c.file)), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
    }
  }
}

TEST_F(PictureFiles, WhatCannotBeOpenedIsAnOpenErrorThatNamesTheFile) {
  // A folder with a picture's extension passes any test of the name and exists on disk, so only
  // the attempt to open it as a file can tell.
  std::filesystem::create_directory(Path("image/folder.bmp"));
  const struct {
    const char* name;
    const char* file;
  } cases[] = {
      {"missing file", "image\\missing.bmp"},
      {"missing folder", "pictures\\a.jpg"},
      {"folder in place of the file", "image\\folder.bmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      LoadPictureFile(Path(c.file));
      // No file here has bad contents, so a format error would be the wrong kind; it is not caught
      // below and fails the test.
      ADD_FAILURE() << "loaded";
    } catch (const EPictureOpenError& e) {
      EXPECT_NE(std::string(e.what()).find(Path(c.file)), std::string::npos) << e.what();
    }
  }
}

TEST_F(PictureFiles, FileWithoutReadPermissionIsAnOpenError) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
  // The contents are a valid bitmap, which leaves the missing permission as the only cause of
  // failure. The file can still be deleted afterwards, since that depends on the permissions of
  // its folder.
  const std::string path = Write("image/locked.bmp", BmpBytes(8, 8));
  ::chmod(path.c_str(), 0);
  EXPECT_THROW(LoadPictureFile(path), EPictureOpenError);
}

TEST_F(PictureFiles, UnknownExtensionFailsAsFormatWhetherOrNotTheFileExists) {
  // Both files hold a valid bitmap, so it is the name that gets them refused; the contents are not
  // used to guess a format.
  Write("image/real.gif", BmpBytes(8, 8));
  Write("image/noextension", BmpBytes(8, 8));
  // The extension is judged before the file is opened, so a missing GIF is a format error and not
  // an open error. In "image.bmp\noextension" the dot belongs to the folder, and the file has no
  // extension.
  for (const char* file : {"image\\real.gif", "image\\missing.gif", "image\\noextension", "image.bmp\\noextension"}) {
    SCOPED_TRACE(file);
    EXPECT_THROW(LoadPictureFile(Path(file)), EPictureFormatError);
  }
}

TEST_F(PictureFiles, ExtensionAndNamesMatchInAnyLetterCase) {
  // The widths 30, 12 and 25 differ, so each one shows which file was found.
  Write("image/PIC.JPG", JpegBytes(30, 20));
  Write("image/fig1.bmp", BmpBytes(12, 10));
  Write("image/Wide.Emf", EmfBytes(25, 15));
  EXPECT_EQ(LoadPictureFile(Path("image\\PIC.JPG")).width, 30);
  EXPECT_EQ(LoadPictureFile(Path("Image\\Fig1.BMP")).width, 12);
  EXPECT_EQ(LoadPictureFile(Path("IMAGE\\wide.emf")).width, 25);
}

TEST(PictureBytes, ExtensionIsMatchedInAnyLetterCase) {
  EXPECT_EQ(LoadPictureBytes("BmP", BmpBytes(7, 5)).height, 5);
  // The bytes are a good bitmap; the extension given alone decides, and "png" is not among those
  // accepted.
  EXPECT_THROW(LoadPictureBytes("png", BmpBytes(7, 5)), EPictureFormatError);
}

// The test's folder is the current one, as for the program; a second folder
// stands beside it.
class TestsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    const std::filesystem::path root = root_.path().toStdString();
    std::filesystem::create_directories(root / "test" / "image");
    std::filesystem::create_directories(root / "elsewhere");
    // Kept before the change so that TearDown can put it back.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(root / "test");
  }
  // Runs before the members are destroyed, so the process has left the temporary folder by the
  // time it is removed.
  void TearDown() override { std::filesystem::current_path(previous_); }
  // Names something outside the current folder but within the same temporary root, which is where
  // links that lead out have to point.
  std::filesystem::path Beside(const std::string& name) const {
    return std::filesystem::path(root_.path().toStdString()) / name;
  }

 private:
  QTemporaryDir root_;
  std::filesystem::path previous_;
};

// The paths loaded here are relative, so the current folder is their boundary. The PictureFiles
// tests load from a temporary folder by its full path instead.
TEST_F(TestsFolder, ALinkIsFollowedOnlyWhileItStaysInside) {
  // Every picture has its own width, 12, 14, 16 or 18, so a width tells which file a link led to.
  WriteFile("image/pic.bmp", BmpBytes(12, 10));
  WriteFile("top.bmp", BmpBytes(14, 10));
  WriteFile(Beside("outside.bmp"), BmpBytes(16, 10));
  WriteFile(Beside("elsewhere") / "pic.bmp", BmpBytes(18, 10));
  std::filesystem::create_symlink("pic.bmp", "image/inside.bmp");
  std::filesystem::create_symlink("../top.bmp", "image/up.bmp");
  std::filesystem::create_symlink(Beside("outside.bmp"), "image/absolute.bmp");
  std::filesystem::create_symlink("../../outside.bmp", "image/climbing.bmp");
  std::filesystem::create_symlink(Beside("elsewhere"), "pics");
  const struct {
    const char* name;
    const char* path;
    int width;  // 0: outside the folder
  } cases[] = {
      {"a link to a picture beside it", "image\\inside.bmp", 12},
      {"the same in other letters", "IMAGE\\Inside.BMP", 12},
      {"a link up to a picture still inside", "image\\up.bmp", 14},
      {"a link from the root", "image\\absolute.bmp", 0},
      {"a link up out of the folder", "image\\climbing.bmp", 0},
      {"a folder that is a link out", "pics\\pic.bmp", 0},
      {"dot-dot out of the folder", "..\\outside.bmp", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cases with a width must load; the others must throw the separate error for leaving the
    // folder, whose message repeats the path as written.
    if (c.width > 0) {
      EXPECT_EQ(LoadPictureFile(c.path).width, c.width);
      continue;
    }
    try {
      LoadPictureFile(c.path);
      ADD_FAILURE() << "loaded";
    } catch (const EPictureOutsideFolder& e) {
      EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace platform
