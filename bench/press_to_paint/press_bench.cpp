// The press that scores an answer, until the next question is painted: the
// real window on the offscreen display, a question of each picture format (and
// one without) in turn, the student taking a moment to read each. Side by side
// in the same rounds, two plain Qt windows on the same press:
//   decode  reads the same file in its own process at the size shown (for a
//           metafile, a PNG of the same drawing), then paints
//   held    holds the picture decoded at that size already, and only paints
// Wall time; each figure the median of its rounds. Targets, per format:
// ours <= 1.5 x decode + 5 ms. The ratio against held, and ours pressed at
// once (nothing read ahead), are reported.
// Exits 1 when a target is missed.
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
#include <string>
#include <vector>

#include "assets/assets.h"
#include "platform/pictures/picture.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/dialogs.h"
#include "platform/widgets/application.h"
#include "platform/widgets/widget_support.h"
#include "run/state.h"
#include "testdata/bank.h"
#include "tests/support/picture_files.h"
#include "tests/support/picture_samples.h"
#include "window/form1.h"

namespace {

constexpr int kRounds = 7;
constexpr int kReadingMs = 400;
constexpr double kMaxOverDecode = 1.5;
constexpr double kAllowanceMs = 5;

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

// Questions 1 to kKindCount, one of each kind, asked in turn kRounds times.
void MakeBank() {
  for (int q = 1; q <= kKindCount; ++q) {
    test_::TQuestion& question = test_::Questions[q];
    question.Text = platform::Utf8ToAnsi("Что изображено на рисунке " + std::to_string(q) + "?");
    for (int k = 1; k <= 3; ++k) question.Answers[k] = platform::Utf8ToAnsi("Ответ " + std::to_string(k));
    question.AnswerCount = 3;
    const std::string file = kKinds[q - 1].file;
    question.ImageFile = file.empty() ? std::string() : platform::Utf8ToAnsi("image\\" + file);
    question.Scores[1] = 1;
  }
  test_::AskCount = static_cast<std::uint8_t>(kKindCount * kRounds);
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

// The press, then the event loop until the question stands whole, then its paint.
double PressOurs() {
  QWidget* window = platform::WidgetOf(test_::Form1);
  QElapsedTimer timer;
  timer.start();
  test_::Form1->Button1Click(test_::Form1->Button1);
  while (test_::Form1->Image1->LoadPending() && Since(timer) < 5000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  window->repaint();
  return Since(timer);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  platform::Application application(argc, argv);
  QTemporaryDir folder;
  QDir::setCurrent(folder.path());
  if (!MakePictures()) {
    std::fprintf(stderr, "cannot write the pictures\n");
    return 2;
  }
  platform::SetDialogService({[](const std::string&) {}, [](const std::string&) {}, [](const std::string&) {},
                              [](const std::string&, const std::string&, std::string& value) {
                                value = "x";
                                return true;
                              }});
  InitAssets();
  application.SetTitle("Kvarel");
  test_::ResetForTests();
  test_::Form1 = new test_::TForm1();
  test_::Form1->FormCreate(test_::Form1);
  test_::Form1->ShowAndActivate();
  Wait(200);
  MakeBank();
  test_::Form1->Button1->Tag = test_::rsTesting;

  PlainWindow plain;
  std::vector<QImage> held(kKindCount);
  std::vector<std::vector<double>> ours(kKindCount), decode(kKindCount), holding(kKindCount), atOnce(kKindCount);
  // First with a moment to read each question, then pressing at once, before
  // anything could be read ahead: what reading ahead brings.
  for (const int reading : {kReadingMs, 0}) {
    test_::ShowIntro();
    for (int pos = 1; pos <= test_::AskCount; ++pos) {
      const int k = (pos - 1) % kKindCount;
      Wait(reading);
      (reading > 0 ? ours : atOnce)[k].push_back(PressOurs());
      test_::AnswerButtons[1]->SetChecked(true);
      const bool withPicture = test_::Form1->Image1->Tag == 1;
      if (*kKinds[k].file != '\0' && !withPicture) {
        std::fprintf(stderr, "%s: the picture was left out\n", kKinds[k].name);
        return 2;
      }
      if (reading == 0) continue;
      const QRect place(test_::Form1->Image1->Left(), test_::Form1->Image1->Top(), test_::Form1->Image1->Width(),
                        test_::Form1->Image1->Height());
      const QString caption = QString::fromUtf8("Вопрос %1").arg(pos);
      const QString anchor = QString("image/") + kKinds[k].anchor;
      QElapsedTimer timer;
      timer.start();
      plain.Show(caption, withPicture ? DecodeAt(anchor, place.size()) : QImage(), place);
      decode[k].push_back(Since(timer));
      if (held[k].isNull() && withPicture) held[k] = DecodeAt(anchor, place.size());
      timer.restart();
      plain.Show(caption, held[k], place);
      holding[k].push_back(Since(timer));
    }
  }

  std::printf("press -> next question painted, median of %d rounds, ms; 'at once' pressed with no time to read ahead\n",
              kRounds);
  std::printf("%-18s %8s %8s %8s %8s %12s %10s %10s\n", "picture", "ours", "decode", "held", "at once",
              "ours/decode", "ours/held", "ours-held");
  bool met = true;
  for (int k = 0; k < kKindCount; ++k) {
    const double o = Median(ours[k]), d = Median(decode[k]), h = Median(holding[k]);
    const bool ok = o <= kMaxOverDecode * d + kAllowanceMs;
    std::printf("%-18s %8.1f %8.1f %8.1f %8.1f %12.2f %10.2f %10.1f  (target ours <= 1.5 x decode + 5 ms) %s\n",
                kKinds[k].name, o, d, h, Median(atOnce[k]), o / d, o / h, o - h, ok ? "ok" : "MISSED");
    met &= ok;
  }
  test_::MayClose = true;
  delete test_::Form1;
  return met ? 0 : 1;
}
