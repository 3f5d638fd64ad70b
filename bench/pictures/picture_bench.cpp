// Showing a 6000 x 4000 JPEG in the question box: decode, fit, smooth scaling.
// Side by side, best of a few runs, on two pictures made here: a clean
// photo-like one and a very grainy one (much more for the entropy decoder):
//   ours   the loader with the box hint (libjpeg's DCT scaling), then QImage::scaled
//   plain  the loader without a hint (full size), then QImage::scaled
//   qt     Qt's own scaled reading (QImageReader::setScaledSize)
// Targets: ours <= 1/3 of plain and <= 1.25 x qt; showing 50 such pictures in
// turn peaks under 120 MB (ru_maxrss of a process that does only that); a
// progressive JPEG of 100 scans over 16 megapixels (as many as the decoder
// allows) is shown or refused within 1.1 s of processor time, however fast the
// machine is.
// Exits 1 when a target is missed.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "picture_samples.h"
#include "platform/pictures/picture.h"
#include "platform/runtime/errors.h"

namespace {

constexpr int kPictureWidth = 6000;
constexpr int kPictureHeight = 4000;
// The largest free room of the question screen: 652 - 16 by 449 - 46 - 8 - 21 - 10.
constexpr int kBoxWidth = 636;
constexpr int kBoxHeight = 364;
constexpr int kRuns = 5;
constexpr int kShownPictures = 50;
constexpr double kMaxShare = 1.0 / 3;
constexpr double kMaxOverQt = 1.25;
constexpr double kMaxPeakMegabytes = 120;
constexpr double kMaxHostileMilliseconds = 1100;

// The picture's size in the box, as the question screen fits it.
QSize FitSize(int width, int height) {
  const double fw = width < kBoxWidth ? 1.0 : double(kBoxWidth) / width;
  const double fh = height < kBoxHeight ? 1.0 : double(kBoxHeight) / height;
  const double f = std::min(fw, fh);
  return QSize(static_cast<int>(std::nearbyint(width * f)), static_cast<int>(std::nearbyint(height * f)));
}

std::uint32_t NextRandom(std::uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

int Clamp(int value) { return std::clamp(value, 0, 255); }

// Soft gradients and a blurred disc, as in a photograph, with grain of the
// given strength in each channel: a little for a clean photo, much for one
// taken in poor light.
QImage Photo(int grain) {
  QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
  std::uint32_t state = 88675123u;
  const auto noise = [&] { return static_cast<int>(NextRandom(state) % (2 * grain + 1)) - grain; };
  for (int y = 0; y < kPictureHeight; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < kPictureWidth; ++x) {
      const double u = double(x) / kPictureWidth;
      const double v = double(y) / kPictureHeight;
      const double disc = std::exp(-((u - 0.6) * (u - 0.6) + (v - 0.4) * (v - 0.4)) * 12);
      const double wave = 0.5 + 0.5 * std::sin(u * 9 + v * 5);
      row[x] = qRgb(Clamp(static_cast<int>(60 + 150 * u * wave) + noise()),
                    Clamp(static_cast<int>(80 + 120 * disc) + noise()), Clamp(static_cast<int>(200 - 140 * v) + noise()));
    }
  }
  return image;
}

bool SaveJpeg(const QImage& image, const QString& path) {
  QImageWriter writer(path, "jpeg");
  writer.setQuality(90);
  return writer.write(image);
}

QImage ShowOurs(const std::string& path) {
  const platform::LoadedPicture picture = platform::LoadPictureFile(path, kBoxWidth, kBoxHeight);
  return picture.image.scaled(FitSize(picture.width, picture.height), Qt::IgnoreAspectRatio,
                              Qt::SmoothTransformation);
}

QImage ShowPlain(const std::string& path) {
  const platform::LoadedPicture picture = platform::LoadPictureFile(path);
  return picture.image.scaled(FitSize(picture.width, picture.height), Qt::IgnoreAspectRatio,
                              Qt::SmoothTransformation);
}

QImage ShowQt(const std::string& path) {
  QImageReader reader(QString::fromStdString(path), "jpeg");
  const QSize size = reader.size();
  reader.setScaledSize(FitSize(size.width(), size.height()));
  return reader.read();
}

using Show = QImage (*)(const std::string&);

double Milliseconds(Show show, const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  const QImage shown = show(path);
  const auto end = std::chrono::steady_clock::now();
  if (shown.size() != FitSize(kPictureWidth, kPictureHeight)) {
    std::fprintf(stderr, "wrong size shown: %d x %d\n", shown.width(), shown.height());
    std::exit(2);
  }
  return std::chrono::duration<double, std::milli>(end - start).count();
}

// The fastest run: other processes on the machine only ever add time.
double Best(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

// Shows 50 pictures in turn, taking the files by turns; the last one stays,
// as the picture box keeps it.
int ShowMany(bool ours, int count, char** paths) {
  QImage shown;
  for (int i = 0; i < kShownPictures; ++i) {
    const std::string path = paths[i % count];
    shown = ours ? ShowOurs(path) : ShowPlain(path);
  }
  return shown.isNull() ? 1 : 0;
}

// The peak resident memory of a fresh process that only shows the pictures.
double PeakMegabytes(const char* mode, const std::vector<std::string>& paths) {
  std::vector<const char*> argv{"/proc/self/exe", "--show", mode};
  for (const std::string& path : paths) argv.push_back(path.c_str());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::execv(argv[0], const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the %s showing process failed\n", mode);
    std::exit(2);
  }
  return usage.ru_maxrss / 1024.0;
}

double ThreadMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

struct HostileOutcome {
  bool refused;
  double milliseconds;
};

// Each scan is another pass over every block: the decoder's budget bounds it.
HostileOutcome DecodeHostileJpeg() {
  const std::string bytes = pictures_testing::ManyScansJpegBytes(4096, 4096, 100);
  const double start = ThreadMilliseconds();
  bool refused = false;
  try {
    platform::LoadPictureBytes("jpg", bytes, kBoxWidth, kBoxHeight);
  } catch (const platform::EPictureFormatError&) {
    refused = true;
  }
  return {refused, ThreadMilliseconds() - start};
}

bool Report(const char* what, double value, const char* target, bool met) {
  std::printf("%-44s %6.2f  (target %s)  %s\n", what, value, target, met ? "ok" : "MISSED");
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "--show") == 0) {
    return ShowMany(std::strcmp(argv[2], "ours") == 0, argc - 3, argv + 3);
  }

  QTemporaryDir folder;
  const struct {
    const char* name;
    std::function<QImage()> make;
  } kinds[] = {{"smooth", [] { return Photo(4); }}, {"noisy", [] { return Photo(48); }}};
  std::vector<std::string> paths;
  for (const auto& kind : kinds) {
    const QString path = folder.filePath(QString(kind.name) + ".jpg");
    if (!SaveJpeg(kind.make(), path)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 2;
    }
    paths.push_back(path.toStdString());
  }

  const QSize fit = FitSize(kPictureWidth, kPictureHeight);
  std::printf("showing a %d x %d JPEG in the question box (%d x %d), best of %d runs, ms\n", kPictureWidth,
              kPictureHeight, fit.width(), fit.height(), kRuns);
  std::printf("%-8s %9s %9s %9s %9s\n", "picture", "file MB", "ours", "plain", "qt");
  bool met = true;
  for (std::size_t k = 0; k < paths.size(); ++k) {
    std::vector<double> ours, plain, qt;
    for (int run = 0; run < kRuns; ++run) {
      ours.push_back(Milliseconds(ShowOurs, paths[k]));
      plain.push_back(Milliseconds(ShowPlain, paths[k]));
      qt.push_back(Milliseconds(ShowQt, paths[k]));
    }
    const double fileMegabytes = QFileInfo(QString::fromStdString(paths[k])).size() / 1048576.0;
    std::printf("%-8s %9.1f %9.1f %9.1f %9.1f\n", kinds[k].name, fileMegabytes, Best(ours), Best(plain),
                Best(qt));
    const std::string name = kinds[k].name;
    met &= Report(("ratio " + name + " ours / plain").c_str(), Best(ours) / Best(plain), "<= 0.33",
                  Best(ours) <= kMaxShare * Best(plain));
    met &= Report(("ratio " + name + " ours / qt").c_str(), Best(ours) / Best(qt), "<= 1.25",
                  Best(ours) <= kMaxOverQt * Best(qt));
  }

  const HostileOutcome hostile = DecodeHostileJpeg();
  std::printf("progressive JPEG of 100 scans over 4096 x 4096: %s after %.0f ms of processor time\n",
              hostile.refused ? "refused" : "shown", hostile.milliseconds);
  met &= Report("hostile JPEG done, ms of processor time", hostile.milliseconds, "<= 1100",
                hostile.milliseconds <= kMaxHostileMilliseconds);

  const double oursPeak = PeakMegabytes("ours", paths);
  const double plainPeak = PeakMegabytes("plain", paths);
  std::printf("peak memory showing %d pictures in turn, MB: ours %.1f, plain %.1f\n", kShownPictures, oursPeak,
              plainPeak);
  met &= Report("peak memory ours, MB", oursPeak, "< 120", oursPeak < kMaxPeakMegabytes);
  return met ? 0 : 1;
}
