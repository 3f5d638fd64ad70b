/*
 * Turns WMF or EMF bytes into an image in two steps: a converter makes SVG from a guarded copy of
 * the bytes, then Qt renders the cleaned SVG at the size the box calls for. DrawMetafile checks
 * the header before any conversion and passes the SVG on to DrawConvertedSvg. An EMF brings its
 * size from the header, while a WMF takes the size of its SVG.
 */
#include "platform/pictures/helper/metafile_drawing.h"

#include <QByteArray>
#include <QPainter>
#include <QSvgRenderer>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "platform/pictures/helper/decoding_budget.h"
#include "platform/pictures/helper/metafile_header.h"
#include "platform/pictures/helper/metafile_svg.h"
#include "platform/pictures/picture_limits.h"
#include "platform/pictures/helper/svg_safety.h"
#include "platform/runtime/errors.h"

namespace platform {
namespace {

// The bytes at the end of a fresh mapping, followed by a page that may not be
// touched: a library that reads past the end of its input stops at once.
class GuardedBytes {
 public:
  explicit GuardedBytes(std::string_view bytes) {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // With 4096-byte pages, 5000 bytes round up to two pages and the guard adds a third: length_
    // is 12288, the guard starts at 8192 and data_ at 3192, so the last byte ends right at the
    // guard.
    length_ = ((bytes.size() + page - 1) / page + 1) * page;
    void* mapping = ::mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) throw EPictureFormatError("Not enough memory for the picture");
    mapping_ = static_cast<char*>(mapping);
    char* guard = mapping_ + length_ - page;
    ::mprotect(guard, page, PROT_NONE);
    data_ = guard - bytes.size();
    std::memcpy(data_, bytes.data(), bytes.size());
  }
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;
  ~GuardedBytes() { ::munmap(mapping_, length_); }
  char* data() const { return data_; }

 private:
  char* mapping_ = nullptr;
  std::size_t length_ = 0;
  char* data_ = nullptr;
};

}  // namespace

DrawnPicture DrawConvertedSvg(std::string_view svg, PictureSize size, PictureSize box) {
  const std::optional<std::string> safe = SafeSvg(svg);
  QSvgRenderer renderer(safe ? QByteArray::fromStdString(*safe) : QByteArray());
  // SVG that SafeSvg turns down reaches the renderer as no data, so it ends in this error too.
  if (!renderer.isValid()) throw EPictureFormatError("Damaged metafile: its drawing cannot be read");
  const QSize drawing = renderer.defaultSize();
  if (size.width <= 0 || size.height <= 0) size = {drawing.width(), drawing.height()};
  CheckPictureSize(size.width, size.height);
  GrantPictureBudget(std::int64_t{size.width} * size.height);
  const PictureSize drawn = DrawingSize(size, box);
  DrawnPicture result{size, QImage(drawn.width, drawn.height, QImage::Format_ARGB32_Premultiplied)};
  if (result.image.isNull()) throw EPictureFormatError("Not enough memory for the picture");
  // A new QImage has uninitialised pixels, and the drawing need not cover them all.
  result.image.fill(Qt::transparent);
  const double sx = static_cast<double>(drawn.width) / size.width;
  const double sy = static_cast<double>(drawn.height) / size.height;
  QPainter painter(&result.image);
  painter.setRenderHint(QPainter::Antialiasing);
  // The scale follows size, not the SVG's own size: with size 1000x500, drawn 500x250 and an SVG
  // of 1020x510, the target is 510x255 and the surplus falls outside the image.
  renderer.render(&painter, QRectF(0, 0, drawing.width() * sx, drawing.height() * sy));
  return result;
}

DrawnPicture DrawMetafile(PictureFormat format, std::string_view bytes, PictureSize box) {
  if (format == PictureFormat::Wmf) {
    CheckWmf(bytes);
    // The converter may write to its input, which the helper maps read-only when it is a file, so
    // it gets a private copy.
    const GuardedBytes copy(bytes);
    const std::optional<std::string> svg = WmfToSvg(copy.data(), bytes.size());
    if (!svg) throw EPictureFormatError("Damaged WMF picture: it cannot be drawn");
    return DrawConvertedSvg(*svg, {}, box);
  }
  if (format == PictureFormat::Emf) {
    const PictureSize size = CheckEmf(bytes);
    // The header already gives the size, so the budget is granted before the conversion; a WMF
    // waits for its SVG's size in DrawConvertedSvg.
    GrantPictureBudget(std::int64_t{size.width} * size.height);
    const GuardedBytes copy(bytes);
    const std::optional<std::string> svg = EmfToSvg(copy.data(), bytes.size());
    if (!svg) throw EPictureFormatError("Damaged EMF picture: it cannot be drawn");
    return DrawConvertedSvg(*svg, size, box);
  }
  throw EPictureFormatError("Not a metafile format");
}

}  // namespace platform
