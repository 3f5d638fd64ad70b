// Hostile pictures in the question box. A process that does nothing but load
// pictures through the program's own loader, as the question screen does (the
// box hint of the largest free room), shows each of them in turn: a few bytes
// whose header claims a picture of gigabytes, progressive JPEGs whose scans
// each cost a pass over the whole picture, a metafile of endless records; each
// picture it gets is scaled to its fit in the box, as the picture box paints it.
// Targets, absolute since they are the requirement itself: every picture
// appears or is refused within 1 s of wall time, and the process's peak
// resident memory (VmHWM) stays under 256 MB, so that a school PC of 2 GB
// keeps its test running. Honest pictures (a 6000 x 4000 photo, a noisy 24 MP
// JPEG, a 6000 x 6000 bitmap), shown by a process of their own, are reported
// beside them. Then the same again with the showing process and its helpers
// held to a fifth of one core: every honest picture must still appear, and
// every hostile one cost its helper no more processor time than its budget
// (of the size it claims), however long the wall clock ran. Exits 1 when a
// target is missed.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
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

#include "bench/support/cpu_throttle.h"
#include "tests/support/picture_samples.h"
#include "platform/pictures/picture.h"
#include "platform/pictures/picture_limits.h"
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
  std::int64_t pixels;  // the size it claims, for its budget
  std::function<std::string()> bytes;
};

std::uint32_t NextRandom(std::uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// Soft gradients with grain, as a photograph: the more grain, the more a
// JPEG's decoder has to do.
QImage Drawing(int width, int height, int grain) {
  QImage image(width, height, QImage::Format_RGB32);
  std::uint32_t state = 88675123u;
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const int noise = static_cast<int>(NextRandom(state) % static_cast<std::uint32_t>(grain)) - grain / 2;
      const double wave = 0.5 + 0.5 * std::sin(x * 0.0015 + y * 0.0008);
      row[x] = qRgb(std::clamp(static_cast<int>(60 + 150 * wave) + noise, 0, 255),
                    std::clamp(80 + 120 * y / height + noise, 0, 255),
                    std::clamp(200 - 140 * x / width + noise, 0, 255));
    }
  }
  return image;
}

std::string Saved(const QImage& image, const char* format, int quality) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(quality);
  if (!writer.write(image)) return {};
  return data.toStdString();
}

// As JPEG of quality 90.
std::string Photo(int width, int height, int grain = 9) { return Saved(Drawing(width, height, grain), "jpeg", 90); }

// A 24-bit bitmap, its pixels uncompressed.
std::string Bitmap(int width, int height) {
  return Saved(Drawing(width, height, 9).convertToFormat(QImage::Format_RGB888), "bmp", -1);
}

double ChildrenMilliseconds() {
  rusage children{};
  ::getrusage(RUSAGE_CHILDREN, &children);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(children.ru_utime) + ms(children.ru_stime);
}

// A field of /proc/self/status, without its name.
std::string StatusField(const char* key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(key, 0) == 0) return line.substr(std::strlen(key));
  }
  return "0";
}

// In the showing process: each picture's milliseconds of wall time and of its
// helper's processor time and its outcome, one line each, then the process's
// own peak and the largest helper's, in kB.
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
    const double helperStart = ChildrenMilliseconds();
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
    std::printf("%.1f %.1f %s\n", ms, ChildrenMilliseconds() - helperStart, outcome.c_str());
  }
  rusage helpers{};
  ::getrusage(RUSAGE_CHILDREN, &helpers);
  std::printf("%ld %ld\n", std::stol(StatusField("VmHWM:")), helpers.ru_maxrss);
  return 0;
}

struct Shown {
  std::vector<double> milliseconds;
  std::vector<double> helperMilliseconds;
  std::vector<std::string> outcomes;
  double peakMegabytes = 0;
  double helperMegabytes = 0;
};

// Runs a fresh showing process on the samples, throttled when asked, and
// reads its lines.
Shown ShowInProcessOfItsOwn(const std::string& folder, const std::vector<Sample>& samples,
                            CpuThrottle* throttle = nullptr) {
  int out[2];
  if (::pipe(out) != 0) std::exit(2);
  std::vector<const char*> argv{"/proc/self/exe", "--show", folder.c_str()};
  for (const Sample& s : samples) argv.push_back(s.name);
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    if (throttle != nullptr) throttle->Enter();
    ::dup2(out[1], STDOUT_FILENO);
    ::execv(argv[0], const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string said;
  char chunk[4096];
  for (;;) {
    pollfd ready{out[0], POLLIN, 0};
    if (::poll(&ready, 1, throttle != nullptr ? throttle->Tick(child) : -1) == 0) continue;
    const ssize_t n = ::read(out[0], chunk, sizeof chunk);
    if (n <= 0) break;
    said.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  if (throttle != nullptr) ::kill(child, SIGCONT);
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
    const std::size_t second = line.find(' ', space + 1);
    shown.milliseconds.push_back(std::stod(line.substr(0, space)));
    shown.helperMilliseconds.push_back(std::stod(line.substr(space + 1, second - space - 1)));
    shown.outcomes.push_back(line.substr(second + 1));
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

  constexpr std::int64_t k14000 = std::int64_t{14000} * 14000;
  constexpr std::int64_t k13000 = std::int64_t{13000} * 13000;
  const std::vector<Sample> hostile = {
      {"rle4.bmp", "RLE4 bitmap claiming 14000 x 14000", k14000, [] { return RunLengthBitmapClaiming(14000, 14000, 2); }},
      {"rle8.bmp", "RLE8 bitmap claiming 14000 x 14000, top-down", k14000,
       [] { return RunLengthBitmapClaiming(14000, 14000, 1, true); }},
      {"rows.bmp", "24-bit bitmap claiming 6000 x 6000, one row held", 6000 * 6000,
       [] { return BitmapClaimingRows(6000, 6000, 1); }},
      {"icon.ico", "icon whose bitmap claims 14000 x 14000", k14000, [] { return IcoClaiming(14000, 14000); }},
      {"prog.jpg", "progressive JPEG claiming 13000 x 13000", k13000,
       [] { return JpegClaiming(13000, 13000, JpegKind::kProgressive); }},
      {"base.jpg", "baseline JPEG claiming 13000 x 13000", k13000,
       [] { return JpegClaiming(13000, 13000, JpegKind::kColour); }},
      {"scans100.jpg", "progressive JPEG of 100 scans, 4096 x 4096", 4096 * 4096,
       [] { return ManyScansJpegBytes(4096, 4096, 100); }},
      {"scans1000.jpg", "progressive JPEG of 1000 scans, 256 x 256", 256 * 256,
       [] { return ManyScansJpegBytes(256, 256, 1000); }},
      {"records.wmf", "WMF of 300000 rectangles", 600 * 500, [] { return WmfWithRectangles(600, 500, 300'000); }},
  };
  const std::vector<Sample> honest = {
      {"photo.jpg", "honest photo, 6000 x 4000 JPEG", 6000 * 4000, [] { return Photo(6000, 4000); }},
      {"noisy.jpg", "honest noisy photo, 6000 x 4000 JPEG", 6000 * 4000, [] { return Photo(6000, 4000, 97); }},
      {"big.bmp", "honest 6000 x 6000 bitmap, 24 bits", 6000 * 6000, [] { return Bitmap(6000, 6000); }},
  };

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
  CpuThrottle throttle;
  const Shown hostileSlow = ShowInProcessOfItsOwn(root, hostile, &throttle);
  const Shown honestSlow = ShowInProcessOfItsOwn(root, honest, &throttle);

  std::printf("each picture loaded for a box of %d x %d by the loader, as the question screen does; "
              "ms of wall time / of its helper's processor time, free and at 20 %% of one core (%s)\n",
              kBoxWidth, kBoxHeight, throttle.How().c_str());
  std::printf("%-46s %9s %6s  %15s %-26s %15s %s\n", "picture", "bytes", "budget", "free wall/cpu", "outcome",
              "20% wall/cpu", "outcome");
  bool met = true;
  const auto row = [&](const Sample& s, const Shown& free, const Shown& slow, std::size_t i, bool hostileOne) {
    std::ifstream file(root + "/image/" + s.name, std::ios::binary | std::ios::ate);
    const double budget = std::chrono::duration<double, std::milli>(platform::PictureProcessorBudget(s.pixels)).count();
    // The helper's start before it counts, and the alarm's own granularity.
    const double allowed = budget + 50;
    std::string missed;
    if (hostileOne && free.milliseconds[i] > kMaxMilliseconds) missed += "  MISSED (over 1 s)";
    if (hostileOne && std::max(free.helperMilliseconds[i], slow.helperMilliseconds[i]) > allowed)
      missed += "  MISSED (over its budget)";
    if (!hostileOne && (free.outcomes[i].rfind("shown", 0) != 0 || slow.outcomes[i].rfind("shown", 0) != 0))
      missed += "  MISSED (not shown)";
    std::printf("%-46s %9lld %6.0f  %7.1f/%7.1f %-26s %7.1f/%7.1f %s%s\n", s.what,
                static_cast<long long>(file.tellg()), budget, free.milliseconds[i], free.helperMilliseconds[i],
                free.outcomes[i].c_str(), slow.milliseconds[i], slow.helperMilliseconds[i], slow.outcomes[i].c_str(),
                missed.c_str());
    met &= missed.empty();
  };
  double slowest = 0;
  double slowestThrottled = 0;
  for (std::size_t i = 0; i < hostile.size(); ++i) {
    row(hostile[i], hostileShown, hostileSlow, i, true);
    slowest = std::max(slowest, hostileShown.milliseconds[i]);
  }
  for (std::size_t i = 0; i < honest.size(); ++i) {
    row(honest[i], honestShown, honestSlow, i, false);
    slowestThrottled = std::max(slowestThrottled, honestSlow.milliseconds[i]);
  }
  std::printf("peak memory, MB: showing every hostile picture %.1f (largest helper %.1f); "
              "showing the honest pictures %.1f (largest helper %.1f)\n",
              hostileShown.peakMegabytes, hostileShown.helperMegabytes, honestShown.peakMegabytes,
              honestShown.helperMegabytes);
  met &= Report("slowest hostile picture, ms", slowest, "<= 1000", slowest <= kMaxMilliseconds);
  met &= Report("peak memory showing every hostile picture, MB", hostileShown.peakMegabytes, "< 256",
                hostileShown.peakMegabytes < kMaxPeakMegabytes);
  std::printf("%-58s %8.1f  (reported: the window must not wait for it on the press)\n",
              "slowest honest picture at 20 % of one core, ms", slowestThrottled);
  return met ? 0 : 1;
}
