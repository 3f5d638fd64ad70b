// kvarel-picture-helper: decodes or draws one picture for the window's process,
// which hands it only the file and takes back only pixels of the size its box
// needs. The decoders and the metafile libraries run here alone, under the
// helper's limits, so whatever a hostile file makes them do, allocating
// gigabytes included, ends with this process.
#include <sys/prctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pictures/helper/helper_sandbox.h"
#include "platform/pictures/helper/picture_drawing.h"
#include "platform/pictures/picture_helper.h"
#include "platform/pictures/picture_limits.h"
#include "platform/runtime/descriptor.h"
#include "platform/runtime/errors.h"

namespace {

// The picture's bytes from where the input stands: a file (or memory file)
// mapped, so that a large one is neither copied nor kept twice; a pipe read.
class Input {
 public:
  explicit Input(int fd) {
    struct stat info {};
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && at >= 0 && at <= info.st_size) {
      if (info.st_size - at > platform::kMaxPictureFileBytes) return;
      length_ = static_cast<std::size_t>(info.st_size);
      void* mapping = length_ > 0 ? ::mmap(nullptr, length_, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
      if (mapping == MAP_FAILED) return;
      mapping_ = static_cast<char*>(mapping);
      bytes_ = std::string_view(mapping_, length_).substr(static_cast<std::size_t>(at));
      whole_ = true;
      return;
    }
    whole_ = ReadAll(fd);
    bytes_ = read_;
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  ~Input() {
    if (mapping_ != nullptr) ::munmap(mapping_, length_);
  }
  bool whole() const { return whole_; }
  std::string_view bytes() const { return bytes_; }

 private:
  bool ReadAll(int fd) {
    char chunk[65536];
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) return true;
      if (static_cast<std::int64_t>(read_.size()) + n > platform::kMaxPictureFileBytes) return false;
      read_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  char* mapping_ = nullptr;
  std::size_t length_ = 0;
  std::string read_;
  std::string_view bytes_;
  bool whole_ = false;
};

std::string Header(std::initializer_list<int> numbers) {
  std::string header;
  for (const int number : numbers) {
    for (int i = 0; i < 4; ++i) header += static_cast<char>(static_cast<std::uint32_t>(number) >> (8 * i) & 0xFF);
  }
  return header;
}

bool Number(const char* text, int& value) {
  const std::string_view view(text);
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
  return error == std::errc() && end == view.data() + view.size() && value >= 0;
}

bool WritePicture(const platform::DrawnPicture& drawn) {
  const QImage& image = drawn.image;
  const std::string header = Header({drawn.size.width, drawn.size.height, image.width(), image.height()});
  if (!platform::WriteAll(STDOUT_FILENO, header)) return false;
  const auto row = static_cast<std::size_t>(image.width()) * 4;
  for (int y = 0; y < image.height(); ++y) {
    const std::string_view pixels(reinterpret_cast<const char*>(image.constScanLine(y)), row);
    if (!platform::WriteAll(STDOUT_FILENO, pixels)) return false;
  }
  return true;
}

// The decoders' texts are English ASCII; any other byte becomes "?".
bool WriteRefusal(std::string_view why) {
  std::string answer = Header({0, 0, 0, 0});
  for (const char c : why.substr(0, platform::kPictureHelperReasonBytes)) {
    answer += c >= ' ' && c <= '~' ? c : '?';
  }
  return platform::WriteAll(STDOUT_FILENO, answer);
}

}  // namespace

int main(int argc, char** argv) {
  // Before a byte of the picture comes in: a sealed test's pictures must not
  // be read out of this process's memory by another of the same account.
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  platform::PictureSize box;
  const std::optional<platform::PictureFormat> format =
      argc == 4 ? platform::PictureFormatOfExtension(argv[1]) : std::nullopt;
  if (!format || !Number(argv[2], box.width) || !Number(argv[3], box.height)) return 2;
  const Input input(STDIN_FILENO);
  if (!input.whole()) return 1;
  // A metafile's text needs fonts, and fonts a GUI application (no display);
  // the other formats need neither, nor the time it takes to start.
  const bool metafile = *format == platform::PictureFormat::Wmf || *format == platform::PictureFormat::Emf;
  std::optional<QGuiApplication> application;
  if (metafile) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application.emplace(argc, argv);
  }
  platform::PrepareToDraw(*format);
  // From here on the picture's bytes are parsed: whatever they make a decoder
  // do, it can only draw.
  if (!platform::EnterHelperSandbox(metafile ? platform::SandboxFiles::ReadFonts : platform::SandboxFiles::None)) {
    ::_exit(WriteRefusal("The picture cannot be drawn: the system refused the helper's sandbox") ? 0 : 1);
  }
  bool written = false;
  try {
    written = WritePicture(platform::DrawPicture(*format, input.bytes(), box));
  } catch (const platform::EPictureFormatError& e) {
    written = WriteRefusal(e.what());
  } catch (const std::bad_alloc&) {
    written = WriteRefusal("Not enough memory for the picture");
  }
  // Nothing is left to tidy: the process ends here.
  ::_exit(written ? 0 : 1);
}
