// Showing a 6000 x 4000 JPEG in the question box: decode, fit, smooth scaling.
// Side by side, in rounds that take each way in turn, on two pictures made
// here: a clean photo-like one and a very grainy one (much more for the
// entropy decoder):
//   ours   the loader with the box hint (libjpeg's DCT scaling), then QImage::scaled
//   floor  the same file read and decoded by libjpeg at its smallest scale (1/8),
//          nothing else: little more than its entropy decoding, which every
//          way of showing it pays
//   qt     Qt's own scaled reading (QImageReader::setScaledSize)
//   plain  the loader without a hint (full size), then QImage::scaled: reported
// Wall time, as the loader decodes in a helper process; that process's start,
// paid once per picture whatever its size, is measured in the same rounds by
// showing a tiny JPEG the same way and added to floor and qt, so that each
// target compares one start and one decode with one start and one decode.
// Targets, each the median of the rounds' ratios: ours <= 1.5 x (floor +
// start) and <= 1.5 x (qt + start), as ours also smooths the picture to the
// box and hands its pixels back through a pipe (a quarter more than Qt's own
// read here, a little more on a busy machine). A progressive JPEG of 100
// scans over 16 megapixels (as many as the decoder allows) costs at most
// 1.25 x the lesser of the decoder's budget and libjpeg decoding it
// unguarded, in processor time (a helper's included): the budget must stop
// what would take longer, and cost little when it need not. Showing 50
// pictures in turn (ru_maxrss of a process that does only that, less one
// that starts alike and shows none) grows by at most 1/3 of one picture's
// pixels at full size: a full-size decode or pictures kept would exceed it.
// The plain path is reported, or refused. Exits 1 when a target is missed.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// jpeglib.h expects size_t and FILE to be declared before it.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/picture_samples.h"
#include "platform/pictures/picture.h"
#include "platform/pictures/picture_limits.h"
#include "platform/runtime/errors.h"

namespace {

constexpr int kPictureWidth = 6000;
constexpr int kPictureHeight = 4000;
// The largest free room of the question screen: 652 - 16 by 449 - 46 - 8 - 21 - 10.
constexpr int kBoxWidth = 636;
constexpr int kBoxHeight = 364;
constexpr int kRounds = 7;
constexpr int kHostileRounds = 5;
constexpr int kShownPictures = 50;
constexpr double kMaxOverFloor = 1.5;
constexpr double kMaxOverQt = 1.5;
constexpr double kMaxHostileOverLeast = 1.25;
constexpr double kMaxGrowthShare = 1.0 / 3;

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

void IgnoreWarning(j_common_ptr, int) {}

// libjpeg alone at 1/8 scale, rows straight into one buffer; its own error
// handling ends the process, which for the pictures made here means a broken
// bench. Warnings (the repeated scans of the hostile picture) are not printed.
QSize DecodeSmallest(const std::string& bytes) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  errors.emit_message = IgnoreWarning;
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_EXT_BGRX;
  cinfo.scale_num = 1;
  cinfo.scale_denom = 8;
  jpeg_start_decompress(&cinfo);
  const std::size_t stride = std::size_t{cinfo.output_width} * 4;
  std::unique_ptr<unsigned char[]> pixels(new unsigned char[stride * cinfo.output_height]);
  std::vector<JSAMPROW> rows(cinfo.output_height);
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = pixels.get() + stride * y;
  while (cinfo.output_scanline < cinfo.output_height) {
    jpeg_read_scanlines(&cinfo, rows.data() + cinfo.output_scanline, cinfo.output_height - cinfo.output_scanline);
  }
  const QSize size(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return size;
}

std::string FileBytes(const std::string& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) return bytes;
  bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t used = 0;
  while (used < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (n <= 0) break;
    used += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(used);
  return bytes;
}

// The file read and decoded at 1/8: what no way of showing it can do without.
QSize ShowFloor(const std::string& path) { return DecodeSmallest(FileBytes(path)); }

QSize OursSize(const std::string& path) { return ShowOurs(path).size(); }
QSize QtSize(const std::string& path) { return ShowQt(path).size(); }
QSize PlainSize(const std::string& path) { return ShowPlain(path).size(); }

using Show = QSize (*)(const std::string&);

// Wall time: the loader may decode in a helper process of its own. The shown
// picture's size is checked, so that no way can win by doing less. Negative
// when the loader refused the picture: the plain path may, for its size; with
// the box hint it is a miss.
double Milliseconds(Show show, const std::string& path, QSize expected) {
  const auto start = std::chrono::steady_clock::now();
  QSize shown;
  try {
    shown = show(path);
  } catch (const platform::EPictureFormatError&) {
    return -1;
  }
  const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (shown != expected) {
    std::fprintf(stderr, "wrong size shown: %d x %d\n", shown.width(), shown.height());
    std::exit(2);
  }
  return took;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Shows 50 pictures in turn, taking the files by turns; the last one stays,
// as the picture box keeps it. With no file it only starts, as the others do.
int ShowMany(const char* mode, int count, char** paths) {
  if (std::strcmp(mode, "none") == 0) return 0;
  const bool ours = std::strcmp(mode, "ours") == 0;
  QImage shown;
  for (int i = 0; i < kShownPictures; ++i) {
    const std::string path = paths[i % count];
    try {
      shown = ours ? ShowOurs(path) : ShowPlain(path);
    } catch (const platform::EPictureFormatError&) {
      return 3;  // refused
    }
  }
  return shown.isNull() ? 1 : 0;
}

// The peak resident memory of a fresh process that only shows the pictures
// (and of any helper it waited for, whichever is larger); negative when the
// loader refused one.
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
  const bool ended = child > 0 && ::wait4(child, &status, 0, &usage) == child && WIFEXITED(status);
  if (ended && WEXITSTATUS(status) == 3) return -1;
  if (!ended || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the %s showing process failed\n", mode);
    std::exit(2);
  }
  return usage.ru_maxrss / 1024.0;
}

// Processor time of this thread and of every helper process waited for.
double ThreadMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  rusage children{};
  ::getrusage(RUSAGE_CHILDREN, &children);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6 + ms(children.ru_utime) + ms(children.ru_stime);
}

struct HostileOutcome {
  bool refused = false;
  double milliseconds = 0;  // ours, processor time
  double unguarded = 0;     // libjpeg alone, processor time
};

// Each scan is another pass over every block: the decoder's budget bounds it.
HostileOutcome DecodeHostileJpeg(const std::string& bytes) {
  HostileOutcome outcome;
  double start = ThreadMilliseconds();
  DecodeSmallest(bytes);
  outcome.unguarded = ThreadMilliseconds() - start;
  start = ThreadMilliseconds();
  try {
    platform::LoadPictureBytes("jpg", bytes, kBoxWidth, kBoxHeight);
  } catch (const platform::EPictureFormatError&) {
    outcome.refused = true;
  }
  outcome.milliseconds = ThreadMilliseconds() - start;
  return outcome;
}

bool Report(const char* what, double value, const char* target, bool met) {
  std::printf("%-48s %6.2f  (target %s)  %s\n", what, value, target, met ? "ok" : "MISSED");
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--show") == 0) {
    return ShowMany(argv[2], argc - 3, argv + 3);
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
  const QString tinyPath = folder.filePath("tiny.jpg");
  QImage tinyImage(64, 48, QImage::Format_RGB32);
  tinyImage.fill(Qt::gray);
  if (!SaveJpeg(tinyImage, tinyPath)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(tinyPath));
    return 2;
  }
  const std::string tiny = tinyPath.toStdString();

  const QSize fit = FitSize(kPictureWidth, kPictureHeight);
  const QSize eighth((kPictureWidth + 7) / 8, (kPictureHeight + 7) / 8);
  std::printf("showing a %d x %d JPEG in the question box (%d x %d), median of %d rounds, ms\n", kPictureWidth,
              kPictureHeight, fit.width(), fit.height(), kRounds);
  std::printf("%-8s %8s %8s %8s %8s %8s\n", "picture", "file MB", "ours", "floor", "qt", "plain");
  bool met = true;
  for (std::size_t k = 0; k < paths.size(); ++k) {
    std::vector<double> ours, floor, qt, plain, start, overFloor, overQt;
    const struct {
      Show show;
      std::vector<double>* times;
      QSize expected;
    } ways[] = {{OursSize, &ours, fit}, {ShowFloor, &floor, eighth}, {QtSize, &qt, fit}, {PlainSize, &plain, fit}};
    for (int round = 0; round < kRounds; ++round) {
      // Each round starts with another way, so that none always follows the
      // full-size decode and finds its memory already in place.
      for (int i = 0; i < 4; ++i) {
        const auto& way = ways[(round + i) % 4];
        way.times->push_back(Milliseconds(way.show, paths[k], way.expected));
      }
      start.push_back(Milliseconds(OursSize, tiny, QSize(64, 48)));
      overFloor.push_back(ours.back() / (floor.back() + start.back()));
      overQt.push_back(ours.back() / (qt.back() + start.back()));
    }
    const double fileMegabytes = QFileInfo(QString::fromStdString(paths[k])).size() / 1048576.0;
    const auto refusals = [](const std::vector<double>& times) { return std::count(times.begin(), times.end(), -1.0); };
    if (refusals(ours) > 0) {
      std::printf("%-8s the loader refused it with the box hint %ld of %d times  MISSED\n", kinds[k].name,
                  static_cast<long>(refusals(ours)), kRounds);
      met = false;
      continue;
    }
    const bool plainShown = refusals(plain) == 0;
    std::printf("%-8s %8.1f %8.1f %8.1f %8.1f %8s\n", kinds[k].name, fileMegabytes, Median(ours), Median(floor),
                Median(qt), plainShown ? QByteArray::number(Median(plain), 'f', 1).constData() : "refused");
    const std::string name = kinds[k].name;
    std::printf("%-48s %6.1f  (reported)\n", "the helper's start (a tiny JPEG shown), ms", Median(start));
    met &= Report(("ratio " + name + " ours / (floor + start)").c_str(), Median(overFloor), "<= 1.5",
                  Median(overFloor) <= kMaxOverFloor);
    met &= Report(("ratio " + name + " ours / (qt + start)").c_str(), Median(overQt), "<= 1.5",
                  Median(overQt) <= kMaxOverQt);
    if (plainShown)
      std::printf("%-48s %6.2f  (reported)\n", ("ratio " + name + " ours / plain").c_str(),
                  Median(ours) / Median(plain));
  }

  const std::string hostileBytes = pictures_testing::ManyScansJpegBytes(4096, 4096, platform::kMaxJpegScans);
  const double budget =
      std::chrono::duration<double, std::milli>(platform::PictureProcessorBudget(std::int64_t{4096} * 4096)).count();
  std::vector<double> hostileOurs, hostileUnguarded, hostileRatios;
  int refused = 0;
  for (int round = 0; round < kHostileRounds; ++round) {
    const HostileOutcome hostile = DecodeHostileJpeg(hostileBytes);
    hostileOurs.push_back(hostile.milliseconds);
    hostileUnguarded.push_back(hostile.unguarded);
    hostileRatios.push_back(hostile.milliseconds / std::min(budget, hostile.unguarded));
    refused += hostile.refused;
  }
  std::printf("progressive JPEG of %d scans over 4096 x 4096, processor time, median of %d: ours %.0f ms "
              "(refused %d times), libjpeg unguarded %.0f ms, budget %.0f ms\n",
              platform::kMaxJpegScans, kHostileRounds, Median(hostileOurs), refused, Median(hostileUnguarded), budget);
  met &= Report("hostile JPEG, ours / min(budget, unguarded)", Median(hostileRatios), "<= 1.25",
                Median(hostileRatios) <= kMaxHostileOverLeast);

  const double nonePeak = PeakMegabytes("none", paths);
  const double oursPeak = PeakMegabytes("ours", paths);
  const double plainPeak = PeakMegabytes("plain", paths);
  const double fullMegabytes = double(kPictureWidth) * kPictureHeight * 4 / 1048576.0;
  if (oursPeak < 0) {
    std::printf("showing %d pictures in turn: the loader refused one with the box hint  MISSED\n", kShownPictures);
    return 1;
  }
  std::printf("peak memory showing %d pictures in turn, MB: ours %.1f, plain %s, showing none %.1f; "
              "one picture at full size %.1f\n",
              kShownPictures, oursPeak, plainPeak >= 0 ? QByteArray::number(plainPeak, 'f', 1).constData() : "refused",
              nonePeak, fullMegabytes);
  const double growthShare = (oursPeak - nonePeak) / fullMegabytes;
  met &= Report("peak memory growth, ours / one full-size picture", growthShare, "<= 0.33",
                growthShare <= kMaxGrowthShare);
  return met ? 0 : 1;
}
