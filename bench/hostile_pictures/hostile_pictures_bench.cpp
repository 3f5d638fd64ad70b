// Hostile pictures in the question box. A process that does nothing but load
// pictures through the program's own loader, as the question screen does (the
// box hint of the largest free room), shows each of them in turn: a few bytes
// whose header claims a picture of gigabytes, progressive JPEGs whose scans
// each cost a pass over the whole picture, a metafile of endless records; each
// picture it gets is scaled to its fit in the box, as the picture box paints it.
// Targets, absolute since they are the requirement itself: every picture
// appears or is refused within 1 s of wall time, and the process's peak
// resident memory (VmHWM) stays under 256 MB, so that a school PC of 2 GB
// keeps its test running. An honest 6000 x 4000 photo, shown by a process of
// its own, is reported beside them. Exits 1 when a target is missed.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/picture_samples.h"
#include "platform/pictures/picture.h"
#include "platform/runtime/errors.h"

namespace {

using namespace pictures_testing;

// The largest free room of the question screen: 652 - 16 by 449 - 46 - 8 - 21 - 10.
constexpr int kBoxWidth = 636;
constexpr int kBoxHeight = 364;
constexpr double kMaxMilliseconds = 1000;
constexpr double kMaxPeakMegabytes = 256;

// The picture's size in the box, as the question screen fits it.
QSize FitSize(int width, int height) {
  const double fw = width < kBoxWidth ? 1.0 : double(kBoxWidth) / width;
  const double fh = height < kBoxHeight ? 1.0 : double(kBoxHeight) / height;
  const double f = std::min(fw, fh);
  return QSize(static_cast<int>(std::nearbyint(width * f)), static_cast<int>(std::nearbyint(height * f)));
}

struct Sample {
  const char* name;  // the file in image/
  const char* what;
  std::function<std::string()> bytes;
};

std::uint32_t NextRandom(std::uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// Soft gradients with a little grain, as a photograph, saved as JPEG of quality 90.
std::string Photo(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  std::uint32_t state = 88675123u;
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const int grain = static_cast<int>(NextRandom(state) % 9) - 4;
      const double wave = 0.5 + 0.5 * std::sin(x * 0.0015 + y * 0.0008);
      row[x] = qRgb(std::clamp(static_cast<int>(60 + 150 * wave) + grain, 0, 255),
                    std::clamp(80 + 120 * y / height + grain, 0, 255),
                    std::clamp(200 - 140 * x / width + grain, 0, 255));
    }
  }
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(90);
  if (!writer.write(image)) return {};
  return data.toStdString();
}

// A field of /proc/self/status, without its name.
std::string StatusField(const char* key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(key, 0) == 0) return line.substr(std::strlen(key));
  }
  return "0";
}

// In the showing process: each picture's milliseconds and outcome, one line
// each, then the process's own peak and the largest helper's, in kB.
int ShowEach(const char* folder, int count, char** names) {
  if (::chdir(folder) != 0) return 2;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "bench_hostile_pictures";
  char* argv[] = {name, nullptr};
  QGuiApplication application(argc, argv);
  for (int i = 0; i < count; ++i) {
    const std::string path = std::string("image\\") + names[i];
    const auto start = std::chrono::steady_clock::now();
    std::string outcome;
    try {
      const platform::LoadedPicture picture = platform::LoadPictureFile(path, kBoxWidth, kBoxHeight);
      const QImage shown = picture.image.scaled(FitSize(picture.width, picture.height), Qt::IgnoreAspectRatio,
                                                Qt::SmoothTransformation);
      outcome = "shown " + std::to_string(shown.width()) + "x" + std::to_string(shown.height()) + " of " +
                std::to_string(picture.width) + "x" + std::to_string(picture.height);
    } catch (const platform::Exception&) {
      outcome = "refused";
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.1f %s\n", ms, outcome.c_str());
  }
  rusage helpers{};
  ::getrusage(RUSAGE_CHILDREN, &helpers);
  std::printf("%ld %ld\n", std::stol(StatusField("VmHWM:")), helpers.ru_maxrss);
  return 0;
}

struct Shown {
  std::vector<double> milliseconds;
  std::vector<std::string> outcomes;
  double peakMegabytes = 0;
  double helperMegabytes = 0;
};

// Runs a fresh showing process on the samples and reads its lines.
Shown ShowInProcessOfItsOwn(const std::string& folder, const std::vector<Sample>& samples) {
  int out[2];
  if (::pipe(out) != 0) std::exit(2);
  std::vector<const char*> argv{"/proc/self/exe", "--show", folder.c_str()};
  for (const Sample& s : samples) argv.push_back(s.name);
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::execv(argv[0], const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string said;
  char chunk[4096];
  for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;) said.append(chunk, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the showing process failed\n");
    std::exit(2);
  }
  Shown shown;
  std::size_t at = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const std::size_t end = said.find('\n', at);
    const std::string line = said.substr(at, end - at);
    const std::size_t space = line.find(' ');
    shown.milliseconds.push_back(std::stod(line.substr(0, space)));
    shown.outcomes.push_back(line.substr(space + 1));
    at = end + 1;
  }
  long peak = 0;
  long helper = 0;
  if (std::sscanf(said.c_str() + at, "%ld %ld", &peak, &helper) != 2) std::exit(2);
  shown.peakMegabytes = peak / 1024.0;
  shown.helperMegabytes = helper / 1024.0;
  return shown;
}

bool Report(const char* what, double value, const char* target, bool met) {
  std::printf("%-58s %8.1f  (target %s)  %s\n", what, value, target, met ? "ok" : "MISSED");
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--show") == 0) return ShowEach(argv[2], argc - 3, argv + 3);

  const std::vector<Sample> hostile = {
      {"rle4.bmp", "RLE4 bitmap claiming 14000 x 14000", [] { return RunLengthBitmapClaiming(14000, 14000, 2); }},
      {"rle8.bmp", "RLE8 bitmap claiming 14000 x 14000, top-down",
       [] { return RunLengthBitmapClaiming(14000, 14000, 1, true); }},
      {"rows.bmp", "24-bit bitmap claiming 6000 x 6000, one row held", [] { return BitmapClaimingRows(6000, 6000, 1); }},
      {"icon.ico", "icon whose bitmap claims 14000 x 14000", [] { return IcoClaiming(14000, 14000); }},
      {"prog.jpg", "progressive JPEG claiming 13000 x 13000",
       [] { return JpegClaiming(13000, 13000, JpegKind::kProgressive); }},
      {"base.jpg", "baseline JPEG claiming 13000 x 13000", [] { return JpegClaiming(13000, 13000, JpegKind::kColour); }},
      {"scans100.jpg", "progressive JPEG of 100 scans, 4096 x 4096", [] { return ManyScansJpegBytes(4096, 4096, 100); }},
      {"scans1000.jpg", "progressive JPEG of 1000 scans, 256 x 256", [] { return ManyScansJpegBytes(256, 256, 1000); }},
      {"records.wmf", "WMF of 300000 rectangles", [] { return WmfWithRectangles(600, 500, 300'000); }},
  };
  const std::vector<Sample> honest = {{"photo.jpg", "honest photo, 6000 x 4000 JPEG", [] { return Photo(6000, 4000); }}};

  QTemporaryDir folder;
  const std::string root = folder.path().toStdString();
  ::mkdir((root + "/image").c_str(), 0755);
  for (const auto* samples : {&hostile, &honest}) {
    for (const Sample& s : *samples) {
      const std::string bytes = s.bytes();
      if (bytes.empty()) return 2;
      WriteFile(root + "/image/" + s.name, bytes);
    }
  }

  const Shown hostileShown = ShowInProcessOfItsOwn(root, hostile);
  const Shown honestShown = ShowInProcessOfItsOwn(root, honest);

  std::printf("each picture loaded for a box of %d x %d by the loader, as the question screen does\n", kBoxWidth,
              kBoxHeight);
  std::printf("%-50s %10s %9s  %s\n", "picture", "file bytes", "ms", "outcome");
  bool met = true;
  const auto row = [&](const Sample& s, double ms, const std::string& outcome, bool bounded) {
    std::ifstream file(root + "/image/" + s.name, std::ios::binary | std::ios::ate);
    std::printf("%-50s %10lld %9.1f  %s%s\n", s.what, static_cast<long long>(file.tellg()), ms, outcome.c_str(),
                bounded && ms > kMaxMilliseconds ? "  MISSED (over 1 s)" : "");
    if (bounded) met &= ms <= kMaxMilliseconds;
  };
  double slowest = 0;
  for (std::size_t i = 0; i < hostile.size(); ++i) {
    row(hostile[i], hostileShown.milliseconds[i], hostileShown.outcomes[i], true);
    slowest = std::max(slowest, hostileShown.milliseconds[i]);
  }
  row(honest[0], honestShown.milliseconds[0], honestShown.outcomes[0], false);
  if (honestShown.outcomes[0].rfind("shown", 0) != 0) {
    std::fprintf(stderr, "the honest photo was not shown\n");
    return 2;
  }
  std::printf("peak memory, MB: showing every hostile picture %.1f (largest helper %.1f); "
              "showing the honest photo %.1f (its helper %.1f)\n",
              hostileShown.peakMegabytes, hostileShown.helperMegabytes, honestShown.peakMegabytes,
              honestShown.helperMegabytes);
  met &= Report("slowest hostile picture, ms", slowest, "<= 1000", slowest <= kMaxMilliseconds);
  met &= Report("peak memory showing every hostile picture, MB", hostileShown.peakMegabytes, "< 256",
                hostileShown.peakMegabytes < kMaxPeakMegabytes);
  return met ? 0 : 1;
}
