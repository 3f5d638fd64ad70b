// The press that scores an answer, until the next question is painted: the
// real window on the offscreen display, a question of each picture format (and
// one without) in turn, the student taking a moment to read each. Side by side
// in the same rounds, two plain Qt windows on the same press:
//   decode  reads the same file in its own process at the size shown (for a
//           metafile, a PNG of the same drawing), then paints
//   held    holds the picture decoded at that size already, and only paints
// Wall time; each figure the median of its rounds. Targets, per format:
// ours <= 1.5 x decode + 5 ms, and within one frame (16 ms) of held. Ours
// pressed at once (nothing read ahead) is reported. The window's longest
// freeze (the longest its event loop went without turning while it was ours)
// stays under 1 s.
// Then the same rounds again in a fresh process held with its helpers to a
// fifth of one core, the student taking a second to read, then pressing at
// once, so that the window waits for pictures still being read: every picture
// must appear on its question and the window never freeze over 1 s; the
// figures are reported beside the free ones.
// Last, the peak memory of the window's process (its own high-water mark) and
// of its largest helper while 50 large JPEGs are shown in turn, against the
// same window showing 50 questions without: the growth stays within a third of
// one picture's pixels at full size, as for the loader alone (bench/pictures).
// Then the free rounds once more with the pictures in a sealed test, held in
// memory: the same targets.
// Exits 1 when a target is missed.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "bench/support/cpu_throttle.h"
#include "platform/pictures/picture.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/dialogs.h"
#include "platform/widgets/application.h"
#include "platform/widgets/widget_support.h"
#include "run/state.h"
#include "testdata/bank.h"
#include "testdata/sealed.h"
#include "testdata/sealed_load.h"
#include "tests/support/picture_files.h"
#include "tests/support/picture_samples.h"
#include "tests/support/test_files.h"
#include "window/form1.h"

namespace {

// Free, then at a fifth of one core: fewer rounds there, each five times as long.
constexpr int kRounds = 7;
constexpr int kReadingMs = 400;
constexpr int kThrottledRounds = 3;
constexpr int kThrottledReadingMs = 1000;
constexpr double kMaxOverDecode = 1.5;
constexpr double kAllowanceMs = 5;
constexpr double kMaxFreezeMs = 1000;
// Within one frame of a window that holds the picture decoded, where nothing
// slows the machine down.
constexpr double kMaxOverHeldMs = 16;
// Memory: as many pictures in turn, each of this many pixels; the growth over
// none at most this share of one of them at full size, 4 bytes a pixel.
constexpr int kShownPictures = 50;
constexpr double kFullPictureMegabytes = 6000.0 * 4000 * 4 / (1024 * 1024);
constexpr double kMaxGrowthShare = 1.0 / 3;

struct Kind {
  const char* name;
  const char* file;    // under image/; empty: no picture
  const char* anchor;  // what the plain window decodes: the file, or a PNG of its drawing
};

const Kind kKinds[] = {
    {"bmp 3000x2000", "big.bmp", "big.bmp"},
    {"ico 256x256", "icon.ico", "icon.ico"},
    {"jpg smooth 24MP", "smooth.jpg", "smooth.jpg"},
    {"jpg noisy 24MP", "noisy.jpg", "noisy.jpg"},
    {"wmf 800x600", "drawing.wmf", "drawing_wmf.png"},
    {"emf 800x600", "drawing.emf", "drawing_emf.png"},
    {"none", "", ""},
};
constexpr int kKindCount = static_cast<int>(std::size(kKinds));

std::uint32_t NextRandom(std::uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// A photo taken in poor light: a gradient under heavy grain.
bool WriteNoisyJpeg(const QString& path) {
  QImage image(6000, 4000, QImage::Format_RGB32);
  std::uint32_t state = 88675123u;
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int grain = static_cast<int>(NextRandom(state) % 97) - 48;
      row[x] = qRgb(std::clamp(x / 24 + grain, 0, 255), std::clamp(y / 16 + grain, 0, 255),
                    std::clamp(200 - x / 40 + grain, 0, 255));
    }
  }
  QImageWriter writer(path, "jpeg");
  writer.setQuality(90);
  return writer.write(image);
}

// The drawing of a metafile as the helper draws it, kept as a PNG.
bool WriteDrawingPng(const std::string& metafile, const QString& png) {
  return platform::LoadPictureFile(metafile).image.save(png, "png");
}

bool MakePictures() {
  QDir().mkdir("image");
  test_::testing::WriteBmp("image/big.bmp", 3000, 2000);
  test_::testing::WriteIco("image/icon.ico", 256, 256);
  test_::testing::WriteJpeg("image/smooth.jpg", 6000, 4000);
  pictures_testing::WriteFile("image/drawing.wmf", pictures_testing::WmfWithPolygonAndBitmap(800, 600));
  pictures_testing::WriteFile("image/drawing.emf", pictures_testing::EmfWithPathAndBitmap(800, 600));
  return WriteNoisyJpeg("image/noisy.jpg") && WriteDrawingPng("image/drawing.wmf", "image/drawing_wmf.png") &&
         WriteDrawingPng("image/drawing.emf", "image/drawing_emf.png");
}

// The pictures sealed into Test.kvt and opened, so that the window takes them
// from memory; the test sealed with them is replaced by the bench's own bank.
bool OpenSealedPictures() {
  test_::SealedContents contents{testfiles::Header("1") + testfiles::Lines({"Q", ".", "A", ".1"}), {}};
  for (const Kind& kind : kKinds) {
    if (*kind.file == '\0') continue;
    std::ifstream in(std::string("image/") + kind.file, std::ios::binary);
    contents.pictures.push_back({std::string("image\\") + kind.file, std::string(std::istreambuf_iterator<char>(in), {})});
  }
  std::ofstream(test_::kSealedTestFileName, std::ios::binary) << test_::SealTest(contents, {"jw"}, 1, 8192);
  test_::FindSealedTest();
  std::remove(test_::kSealedTestFileName);
  try {
    test_::OpenSealedTestWith("jw");
  } catch (const std::exception&) {
    return false;
  }
  return test_::OpenedSealedTest() != nullptr;
}

// Questions 1 to kKindCount, one of each kind, asked in turn, rounds times.
void MakeBank(int rounds) {
  for (int q = 1; q <= kKindCount; ++q) {
    test_::TQuestion& question = test_::Questions[q];
    question.Text = platform::Utf8ToAnsi("Что изображено на рисунке " + std::to_string(q) + "?");
    for (int k = 1; k <= 3; ++k) question.Answers[k] = platform::Utf8ToAnsi("Ответ " + std::to_string(k));
    question.AnswerCount = 3;
    const std::string file = kKinds[q - 1].file;
    question.ImageFile = file.empty() ? std::string() : platform::Utf8ToAnsi("image\\" + file);
    question.Scores[1] = 1;
  }
  test_::AskCount = static_cast<std::uint8_t>(kKindCount * rounds);
  for (int pos = 1; pos <= test_::AskCount; ++pos) test_::Order[pos] = (pos - 1) % kKindCount + 1;
  test_::TimeLimit = 600;
}

// A picture box as a plain Qt program has one: draws its picture scaled smoothly over itself.
class PictureBox : public QWidget {
 public:
  using QWidget::QWidget;
  void SetImage(const QImage& image) {
    image_ = image;
    scaled_ = QPixmap();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (image_.isNull()) return;
    if (scaled_.size() != size()) {
      scaled_ = QPixmap::fromImage(image_.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    QPainter(this).drawPixmap(0, 0, scaled_);
  }

 private:
  QImage image_;
  QPixmap scaled_;
};

class PlainWindow {
 public:
  PlainWindow() : caption_(&window_), box_(&window_) {
    window_.resize(652, 449);
    caption_.move(16, 8);
    window_.show();
  }
  // The picture (null: none) set at its place and the window painted.
  void Show(const QString& caption, const QImage& image, const QRect& place) {
    caption_.setText(caption);
    caption_.adjustSize();
    box_.setVisible(!image.isNull());
    if (!image.isNull()) {
      box_.setGeometry(place);
      box_.SetImage(image);
    }
    window_.repaint();
  }

 private:
  QWidget window_;
  QLabel caption_;
  PictureBox box_;
};

QImage DecodeAt(const QString& path, QSize size) {
  QImageReader reader(path, QFileInfo(path).suffix().toLatin1());
  reader.setScaledSize(size);
  return reader.read();
}

double Since(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

void Wait(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// The longest the event loop went without turning while it was watched: a
// timer's ticks 10 ms apart, the gap between two the freeze, and the gap
// from the last tick to the watch's end (a press handled without turning it).
class FreezeMeter {
 public:
  FreezeMeter() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const double now = Since(clock_);
      if (watching_) longest_ = std::max(longest_, now - last_);
      last_ = now;
    });
    clock_.start();
    timer_.start(10);
  }
  void Watch(bool on) {
    const double now = Since(clock_);
    if (watching_) longest_ = std::max(longest_, now - last_);
    watching_ = on;
    last_ = now;
  }
  double Longest() const { return longest_; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  bool watching_ = false;
  double last_ = 0;
  double longest_ = 0;
};

// The press, then the event loop until the question stands whole, then its paint.
double PressOurs() {
  QWidget* window = platform::WidgetOf(test_::Form1);
  QElapsedTimer timer;
  timer.start();
  test_::Form1->Button1Click(test_::Form1->Button1);
  while (test_::Form1->Image1->LoadPending() && Since(timer) < 60000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  window->repaint();
  return Since(timer);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void SilentDialogs() {
  platform::SetDialogService({[](const std::string&) {}, [](const std::string&) {}, [](const std::string&) {},
                              [](const std::string&, const std::string&, std::string& value) {
                                value = "x";
                                return true;
                              }});
}

// The program's window as it starts, the run at its first question's press.
void StartWindow(platform::Application& application) {
  SilentDialogs();
  InitAssets();
  application.SetTitle("Kvarel");
  test_::ResetForTests();
  test_::Form1 = new test_::TForm1();
  test_::Form1->FormCreate(test_::Form1);
  test_::Form1->ShowAndActivate();
  Wait(200);
}

struct Figures {
  std::vector<std::vector<double>> ours, decode, held, atOnce;
  double longestFreeze = 0;
  bool everyPicture = true;
};

// The rounds of presses, each followed by the plain window's two; with
// atOnce, again pressing at once, before anything could be read ahead.
Figures Press(int rounds, int readingMs, bool atOnce) {
  MakeBank(rounds);
  test_::Form1->Button1->Tag = test_::rsTesting;
  PlainWindow plain;
  FreezeMeter meter;
  Figures figures{std::vector<std::vector<double>>(kKindCount), std::vector<std::vector<double>>(kKindCount),
                  std::vector<std::vector<double>>(kKindCount), std::vector<std::vector<double>>(kKindCount)};
  std::vector<QImage> held(kKindCount);
  std::vector<int> readings{readingMs};
  if (atOnce) readings.push_back(0);
  for (const int reading : readings) {
    test_::ShowIntro();
    for (int pos = 1; pos <= test_::AskCount; ++pos) {
      const int k = (pos - 1) % kKindCount;
      meter.Watch(true);
      Wait(reading);
      (reading > 0 ? figures.ours : figures.atOnce)[k].push_back(PressOurs());
      meter.Watch(false);
      test_::AnswerButtons[1]->SetChecked(true);
      const bool withPicture = test_::Form1->Image1->Tag == 1;
      if (*kKinds[k].file != '\0' && !withPicture) {
        std::printf("%s: the picture was left out of question %d\n", kKinds[k].name, pos);
        figures.everyPicture = false;
      }
      if (reading == 0) continue;
      const QRect place(test_::Form1->Image1->Left(), test_::Form1->Image1->Top(), test_::Form1->Image1->Width(),
                        test_::Form1->Image1->Height());
      const QString caption = QString::fromUtf8("Вопрос %1").arg(pos);
      const QString anchor = QString("image/") + kKinds[k].anchor;
      QElapsedTimer timer;
      timer.start();
      plain.Show(caption, withPicture ? DecodeAt(anchor, place.size()) : QImage(), place);
      figures.decode[k].push_back(Since(timer));
      if (held[k].isNull() && withPicture) held[k] = DecodeAt(anchor, place.size());
      timer.restart();
      plain.Show(caption, held[k], place);
      figures.held[k].push_back(Since(timer));
    }
  }
  figures.longestFreeze = meter.Longest();
  return figures;
}

// The table of one run; false when a format misses ours <= 1.5 x decode + 5 ms,
// or with withinFrame ours <= held + 16 ms.
bool Report(const Figures& figures, int rounds, bool withinFrame) {
  const bool atOnce = !figures.atOnce[0].empty();
  std::printf("press -> next question painted, median of %d rounds, ms%s\n", rounds,
              atOnce ? "; 'at once' pressed with no time to read ahead" : "");
  std::printf("%-18s %8s %8s %8s %8s %12s %10s %10s\n", "picture", "ours", "decode", "held", atOnce ? "at once" : "",
              "ours/decode", "ours/held", "ours-held");
  bool met = true;
  for (int k = 0; k < kKindCount; ++k) {
    const double o = Median(figures.ours[k]), d = Median(figures.decode[k]), h = Median(figures.held[k]);
    const bool ok = o <= kMaxOverDecode * d + kAllowanceMs && (!withinFrame || o - h <= kMaxOverHeldMs);
    const QByteArray once = atOnce ? QByteArray::number(Median(figures.atOnce[k]), 'f', 1) : QByteArray();
    std::printf("%-18s %8.1f %8.1f %8.1f %8s %12.2f %10.2f %10.1f  (target ours <= 1.5 x decode + 5 ms%s) %s\n",
                kKinds[k].name, o, d, h, once.constData(), o / d, o / h, o - h,
                withinFrame ? ", ours - held <= 16 ms" : "", ok ? "ok" : "MISSED");
    met &= ok;
  }
  return met;
}

bool ReportFreeze(const Figures& figures) {
  const bool ok = figures.longestFreeze <= kMaxFreezeMs && figures.everyPicture;
  std::printf("longest freeze of the window, ms %.0f (target <= %.0f); every picture on its question: %s  %s\n",
              figures.longestFreeze, kMaxFreezeMs, figures.everyPicture ? "yes" : "NO", ok ? "ok" : "MISSED");
  return ok;
}

// A fresh process of this program with arguments, throttled when asked; its
// exit code.
int RunItself(const std::vector<std::string>& arguments, CpuThrottle* throttle) {
  std::vector<const char*> argv{"/proc/self/exe"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child == 0) {
    if (throttle != nullptr) throttle->Enter();
    ::execv(argv[0], const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  int status = 0;
  for (;;) {
    const int wait = throttle != nullptr ? throttle->Tick(child) : -1;
    const pid_t done = ::waitpid(child, &status, wait < 0 ? 0 : WNOHANG);
    if (done == child) break;
    if (done < 0) return -1;
    ::usleep(static_cast<useconds_t>(std::max(wait, 1)) * 1000);
  }
  if (throttle != nullptr) ::kill(child, SIGCONT);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The peak resident memory of this process, MB: its own high-water mark, not
// ru_maxrss, which keeps that of the process it was forked from.
double OwnPeakMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

struct Peaks {
  double window = 0;
  double helper = 0;  // the largest
};

std::string PeaksFile(bool withPictures) { return withPictures ? "peaks-pictures" : "peaks-none"; }

// The window through kShownPictures questions, each a large JPEG of its own
// or none, pressed on as soon as the question stands and the next picture is
// read; its own and its largest helper's peak memory written to PeaksFile.
int ShowMany(platform::Application& application, bool withPictures) {
  StartWindow(application);
  for (int q = 1; q <= kShownPictures; ++q) {
    test_::TQuestion& question = test_::Questions[q];
    question.Text = platform::Utf8ToAnsi("Вопрос " + std::to_string(q));
    for (int k = 1; k <= 3; ++k) question.Answers[k] = platform::Utf8ToAnsi("Ответ " + std::to_string(k));
    question.AnswerCount = 3;
    question.ImageFile = withPictures ? platform::Utf8ToAnsi("image\\many" + std::to_string(q) + ".jpg") : std::string();
    test_::Order[q] = q;
  }
  test_::AskCount = kShownPictures;
  test_::TimeLimit = 600;
  test_::Form1->Button1->Tag = test_::rsTesting;
  test_::ShowIntro();
  for (int pos = 1; pos <= kShownPictures; ++pos) {
    PressOurs();
    while (test_::Form1->Image1->PreparedPending() > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (withPictures && test_::Form1->Image1->Tag != 1) return 3;
    test_::AnswerButtons[1]->SetChecked(true);
  }
  rusage helpers{};
  ::getrusage(RUSAGE_CHILDREN, &helpers);
  std::ofstream(PeaksFile(withPictures)) << OwnPeakMegabytes() << ' ' << helpers.ru_maxrss / 1024.0 << '\n';
  test_::MayClose = true;
  delete test_::Form1;
  return 0;
}

// The same large JPEG under every name the memory run shows.
bool LinkManyPictures() {
  for (int q = 1; q <= kShownPictures; ++q) {
    const std::string name = "image/many" + std::to_string(q) + ".jpg";
    if (::link("image/smooth.jpg", name.c_str()) != 0) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  platform::Application application(argc, argv);
  // A run of its own, in the folder the first one made: at a fifth of a core, or for its memory.
  if (argc == 3 && std::strcmp(argv[1], "--throttled") == 0) {
    QDir::setCurrent(argv[2]);
    StartWindow(application);
    const Figures figures = Press(kThrottledRounds, kThrottledReadingMs, true);
    Report(figures, kThrottledRounds, false);
    const bool met = ReportFreeze(figures);
    test_::MayClose = true;
    delete test_::Form1;
    return met ? 0 : 1;
  }
  if (argc == 4 && std::strcmp(argv[1], "--memory") == 0) {
    QDir::setCurrent(argv[3]);
    return ShowMany(application, std::strcmp(argv[2], "pictures") == 0);
  }

  QTemporaryDir folder;
  QDir::setCurrent(folder.path());
  if (!MakePictures() || !LinkManyPictures()) {
    std::fprintf(stderr, "cannot write the pictures\n");
    return 2;
  }
  StartWindow(application);
  const Figures free = Press(kRounds, kReadingMs, true);
  bool met = Report(free, kRounds, true);
  met &= ReportFreeze(free);
  test_::MayClose = true;
  delete test_::Form1;

  CpuThrottle throttle;
  std::printf("\nthe same at a fifth of one core (%s), a second to read each question, then none\n",
              throttle.How().c_str());
  const int throttled = RunItself({"--throttled", folder.path().toStdString()}, &throttle);
  if (throttled != 0 && throttled != 1) {
    std::fprintf(stderr, "the throttled run failed (%d)\n", throttled);
    return 2;
  }
  met &= throttled == 0;

  std::printf("\npeak memory showing %d large JPEGs (6000 x 4000) in turn against %d questions without, MB:\n",
              kShownPictures, kShownPictures);
  Peaks peaks[2];
  for (const bool withPictures : {false, true}) {
    const int code = RunItself({"--memory", withPictures ? "pictures" : "none", folder.path().toStdString()}, nullptr);
    std::ifstream(PeaksFile(withPictures)) >> peaks[withPictures].window >> peaks[withPictures].helper;
    if (code != 0 || peaks[withPictures].window <= 0) {
      std::printf("the %s run failed (%d): a picture left out, or the window could not start  MISSED\n",
                  withPictures ? "pictures" : "none", code);
      return 1;
    }
    std::printf("  %-8s the window's process %6.1f, its largest helper %6.1f\n", withPictures ? "pictures" : "none",
                peaks[withPictures].window, peaks[withPictures].helper);
  }
  const double growthShare =
      (std::max(peaks[1].window, peaks[1].helper) - peaks[0].window) / kFullPictureMegabytes;
  const bool memoryOk = growthShare <= kMaxGrowthShare;
  std::printf("growth of the larger of window and helper over none / one full-size picture (%.1f MB): %.2f "
              "(target <= %.2f)  %s\n",
              kFullPictureMegabytes, growthShare, kMaxGrowthShare, memoryOk ? "ok" : "MISSED");
  met &= memoryOk;

  std::printf("\nthe free rounds with the pictures in a sealed test, held in memory\n");
  StartWindow(application);
  if (!OpenSealedPictures()) {
    std::printf("the sealed test could not be opened  MISSED\n");
    return 1;
  }
  const Figures sealed = Press(kRounds, kReadingMs, true);
  met &= Report(sealed, kRounds, true);
  met &= ReportFreeze(sealed);
  test_::MayClose = true;
  delete test_::Form1;
  return met ? 0 : 1;
}
