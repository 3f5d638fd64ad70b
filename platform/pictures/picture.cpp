#include "platform/pictures/picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/runtime/errors.h"
#include "platform/pictures/jpeg_decoder.h"
#include "platform/pictures/metafile.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/picture_formats.h"
#include "platform/pictures/picture_limits.h"
#include "platform/pictures/qt_decoder.h"

namespace platform {
namespace {

using Decoder = LoadedPicture (*)(std::string_view bytes, int hintWidth, int hintHeight);

LoadedPicture DecodeBmp(std::string_view bytes, int, int) { return DecodeWithQt(bytes, "bmp"); }
LoadedPicture DecodeIco(std::string_view bytes, int, int) { return DecodeWithQt(bytes, "ico"); }
LoadedPicture DecodeWmfFile(std::string_view bytes, int w, int h) { return DecodeWmf(bytes, w, h); }
LoadedPicture DecodeEmfFile(std::string_view bytes, int w, int h) { return DecodeEmf(bytes, w, h); }

// The decoder of each format that the file name's extension may name.
Decoder DecoderOf(PictureFormat format) {
  switch (format) {
    case PictureFormat::Bmp: return DecodeBmp;
    case PictureFormat::Ico: return DecodeIco;
    case PictureFormat::Jpeg: return DecodeJpeg;
    case PictureFormat::Wmf: return DecodeWmfFile;
    case PictureFormat::Emf: return DecodeEmfFile;
  }
  throw EPictureFormatError("Unknown picture format");
}

Decoder DecoderFor(std::string_view extension) {
  if (const auto format = PictureFormatOfExtension(extension)) return DecoderOf(*format);
  throw EPictureFormatError("Unknown picture file extension \"" + std::string(extension) + "\"");
}

[[noreturn]] void ThrowOpenError(const std::string& path, int error) {
  throw EPictureOpenError("Cannot open the picture file \"" + path + "\": " + std::strerror(error));
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// The whole file: pictures are read once per showing and decoded from memory.
std::string ReadPictureFile(const std::string& path) {
  // O_NONBLOCK: a pipe that bears a picture's name must not hold the program up.
  const FileDescriptor file(::open(ResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) ThrowOpenError(path, errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) ThrowOpenError(path, errno);
  // A folder cannot be opened as a file on Windows; a device or pipe is no picture file.
  if (S_ISDIR(info.st_mode)) ThrowOpenError(path, EISDIR);
  if (!S_ISREG(info.st_mode)) ThrowOpenError(path, EACCES);
  if (info.st_size > kMaxPictureFileBytes) throw EPictureFormatError("The file is too large for a picture");

  std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(file.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowOpenError(path, errno);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

// Whatever the decoder, a picture without pixels is no picture.
LoadedPicture Decode(Decoder decode, std::string_view bytes, int hintWidth, int hintHeight) {
  if (bytes.empty()) throw EPictureFormatError("The file is empty");
  LoadedPicture picture = decode(bytes, hintWidth, hintHeight);
  CheckPictureSize(picture.width, picture.height);
  if (picture.image.isNull()) throw EPictureFormatError("The picture has no size");
  return picture;
}

}  // namespace

LoadedPicture LoadPictureBytes(std::string_view extension, std::string_view bytes, int hintWidth,
                               int hintHeight) {
  return Decode(DecoderFor(extension), bytes, hintWidth, hintHeight);
}

LoadedPicture LoadPictureFile(const std::string& path, int hintWidth, int hintHeight) {
  try {
    // The format comes from the name alone, so an unknown extension fails even
    // for a file that does not exist.
    const Decoder decode = DecoderFor(ExtensionOf(path));
    return Decode(decode, ReadPictureFile(path), hintWidth, hintHeight);
  } catch (const EPictureFormatError& e) {
    throw EPictureFormatError("Cannot read the picture file \"" + path + "\". " + e.what());
  } catch (const std::bad_alloc&) {
    throw EPictureFormatError("Cannot read the picture file \"" + path + "\". Not enough memory for the picture");
  }
}

}  // namespace platform
