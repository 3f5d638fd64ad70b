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
};

Image::Image(Control* parent) : Control(parent, new ImageWidget(WidgetOf(parent))), d_(std::make_unique<Impl>()) {
  d_->widget = static_cast<ImageWidget*>(Widget());
  d_->widget->resize(105, 105);
}

Image::~Image() = default;

void Image::LoadFromFile(const std::string& path, int hintWidth, int hintHeight) {
  d_->widget->picture = LoadPictureFile(path, hintWidth, hintHeight);
  d_->widget->PictureChanged();
}

void Image::LoadFromBytes(const std::string& path, std::string_view bytes, int hintWidth, int hintHeight) {
  d_->widget->picture = LoadNamedPictureBytes(path, bytes, hintWidth, hintHeight);
  d_->widget->PictureChanged();
}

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

