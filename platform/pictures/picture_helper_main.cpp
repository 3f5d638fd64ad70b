// kvarel-picture-helper: draws one metafile for the window's process, which
// hands it only bytes and takes back only pixels. The metafile libraries live
// here alone, so whatever a hostile file makes them do ends with this process.
#include <unistd.h>

#include <QGuiApplication>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/pictures/metafile_drawing.h"
#include "platform/pictures/picture_helper.h"
#include "platform/pictures/picture_limits.h"
#include "platform/runtime/errors.h"

namespace {

bool ReadAll(int fd, std::string& bytes) {
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (static_cast<std::int64_t>(bytes.size()) + n > platform::kMaxPictureFileBytes) return false;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void AppendNumber(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

bool Number(const char* text, int& value) {
  const std::string_view view(text);
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
  return error == std::errc() && end == view.data() + view.size() && value >= 0;
}

bool WritePicture(const platform::DrawnMetafile& drawn) {
  const QImage& image = drawn.image;
  std::string header;
  for (const int number : {drawn.size.width, drawn.size.height, image.width(), image.height()}) {
    AppendNumber(header, static_cast<std::uint32_t>(number));
  }
  if (!WriteAll(STDOUT_FILENO, header.data(), header.size())) return false;
  const auto row = static_cast<std::size_t>(image.width()) * 4;
  for (int y = 0; y < image.height(); ++y) {
    if (!WriteAll(STDOUT_FILENO, reinterpret_cast<const char*>(image.constScanLine(y)), row)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  platform::PictureSize box;
  if (argc != 4 || !Number(argv[2], box.width) || !Number(argv[3], box.height)) return 2;
  std::string bytes;
  if (!ReadAll(STDIN_FILENO, bytes)) return 1;
  // Text needs fonts, and fonts a GUI application; no display is needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  bool written = false;
  try {
    written = WritePicture(platform::DrawMetafile(argv[1], bytes, box));
  } catch (const platform::EPictureFormatError&) {
  }
  // Nothing is left to tidy: the process ends here.
  ::_exit(written ? 0 : 1);
}
