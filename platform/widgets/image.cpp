// The picture box: draws its picture at its own size or stretched over the box,
// smoothly scaled, optionally without the colour of its bottom-left pixel.
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "platform/widgets/accessibility.h"
#include "platform/runtime/errors.h"
#include "platform/pictures/picture.h"
#include "platform/widgets/picture_jobs.h"
#include "platform/widgets/widget_support.h"

namespace platform {
namespace {

class ImageWidget : public QWidget {
 public:
  explicit ImageWidget(QWidget* parent) : QWidget(parent) {
    SetAccessibleRole(this, QAccessible::Graphic);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  LoadedPicture picture;
  bool stretch = false;
  bool transparent = false;

  void PictureChanged() {
    scaled_ = QPixmap();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (picture.image.isNull()) return;
    const QSize target = stretch ? size() : QSize(picture.width, picture.height);
    if (target.isEmpty()) return;
    // Scaling is the costly part, so the result is kept until the size changes.
    if (scaled_.size() != target) {
      const QImage source = transparent ? WithBottomLeftTransparent(picture.image) : picture.image;
      scaled_ = QPixmap::fromImage(source.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    QPainter(this).drawPixmap(0, 0, scaled_);
  }

 private:
  QPixmap scaled_;
};

}  // namespace

QImage LoadResourceImage(const std::string& resource) {
  // Read by the format its name gives: guessing from the contents would load
  // every image plugin (and the SVG library with one) before the window shows.
  const QString path = ToQString(resource);
  QImageReader reader(path, QFileInfo(path).suffix().toLatin1());
  reader.setAutoDetectImageFormat(false);
  const QImage image = reader.read();
  if (image.isNull()) throw EPictureOpenError("Cannot open file \"" + resource + "\"");
  return image;
}

QImage WithBottomLeftTransparent(const QImage& image) {
  if (image.isNull()) return image;
  QImage result = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = result.pixel(0, result.height() - 1);
  for (int y = 0; y < result.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < result.width(); ++x) {
      if (line[x] == key) line[x] = qRgba(0, 0, 0, 0);
    }
  }
  return result;
}

struct Image::Impl {
  ImageWidget* widget;
  PreparedPictures prepared;
  std::shared_ptr<PictureJob> awaited;

  // A file's job started ahead is checked against the file as it stands now:
  // the picture shown is always of the file's content at the load. The check
  // only opens the file, so the press can show the whole screen in one paint.
  // Bytes in memory cannot change under their job.
  void Await(std::shared_ptr<PictureJob> job, bool readAhead, std::function<void(bool)> done) {
    awaited = job;
    job->WhenDone([this, job, readAhead, done = std::move(done)]() mutable {
      awaited.reset();
      if (readAhead && !job->source.bytes && PictureFileStampOf(job->source.path) != job->stamp) {
        Await(PictureJob::Start(job->source, job->boxWidth, job->boxHeight), false, std::move(done));
        return;
      }
      const bool loaded = job->picture.has_value();
      if (loaded) {
        widget->picture = std::move(*job->picture);
        widget->PictureChanged();
      }
      done(loaded);
    });
  }
};

Image::Image(Control* parent) : Control(parent, new ImageWidget(WidgetOf(parent))), d_(std::make_unique<Impl>()) {
  d_->widget = static_cast<ImageWidget*>(Widget());
  d_->widget->resize(105, 105);
}

Image::~Image() { CancelLoad(); }

void Image::Prepare(const PictureSource& source, int hintWidth, int hintHeight) {
  d_->prepared.Prepare(source, hintWidth, hintHeight);
}

void Image::LoadPrepared(const PictureSource& source, int hintWidth, int hintHeight,
                         std::function<void(bool loaded)> done) {
  CancelLoad();
  std::shared_ptr<PictureJob> job = d_->prepared.Take(source, hintWidth, hintHeight);
  const bool readAhead = job != nullptr;
  if (readAhead) job->Begin();
  d_->Await(readAhead ? std::move(job) : PictureJob::Start(source, hintWidth, hintHeight), readAhead,
            std::move(done));
}

void Image::CancelLoad() {
  if (d_->awaited) d_->awaited->Forget();
  d_->awaited.reset();
}

bool Image::LoadPending() const { return d_->awaited != nullptr; }
int Image::PreparedPending() const { return d_->prepared.Pending(); }

void Image::LoadFromResource(const std::string& resource) {
  const QImage image = LoadResourceImage(resource);
  d_->widget->picture = LoadedPicture{image, image.width(), image.height()};
  d_->widget->PictureChanged();
}

int Image::PictureWidth() const { return d_->widget->picture.width; }
int Image::PictureHeight() const { return d_->widget->picture.height; }
bool Image::HasPicture() const { return !d_->widget->picture.image.isNull(); }

void Image::SetStretch(bool stretch) {
  d_->widget->stretch = stretch;
  d_->widget->PictureChanged();
}

void Image::SetTransparent(bool transparent) {
  d_->widget->transparent = transparent;
  d_->widget->PictureChanged();
}

}  // namespace platform

