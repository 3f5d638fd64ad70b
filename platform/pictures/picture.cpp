#include "platform/pictures/picture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/pictures/helper_drawing.h"
#include "platform/pictures/open_beneath.h"
#include "platform/pictures/picture_limits.h"
#include "platform/runtime/descriptor.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/picture_formats.h"

namespace platform {
namespace {

PictureFormat FormatFor(std::string_view extension) {
  if (const auto format = PictureFormatOfExtension(extension)) return *format;
  throw EPictureFormatError("Unknown picture file extension \"" + std::string(extension) + "\"");
}

[[noreturn]] void ThrowOpenError(const std::string& path, int error) {
  if (error == EXDEV) {
    throw EPictureOutsideFolder("Cannot open the picture file \"" + path + "\": it leads out of the test's folder");
  }
  throw EPictureOpenError("Cannot open the picture file \"" + path + "\": " + std::strerror(error));
}

// O_NONBLOCK: a pipe that bears a picture's name must not hold the program up.
Descriptor OpenPictureFile(const std::string& path) {
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
  const std::string found = ResolvePath(path);
  const bool fromRoot = !found.empty() && found.front() == '/';
  Descriptor file(fromRoot ? ::open(found.c_str(), kFlags) : OpenBeneath(AT_FDCWD, found, kFlags));
  if (file.get() < 0) ThrowOpenError(path, errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) ThrowOpenError(path, errno);
  // A folder cannot be opened as a file on Windows; a device or pipe is no picture file.
  if (S_ISDIR(info.st_mode)) ThrowOpenError(path, EISDIR);
  if (!S_ISREG(info.st_mode)) ThrowOpenError(path, EACCES);
  if (info.st_size > kMaxPictureFileBytes) throw EPictureFormatError("The file is too large for a picture");
  if (info.st_size == 0) throw EPictureFormatError("The file is empty");
  return file;
}

// A refusal names the picture.
template <typename Load>
LoadedPicture Named(const std::string& path, Load load) {
  try {
    return load();
  } catch (const EPictureFormatError& e) {
    throw EPictureFormatError("Cannot read the picture file \"" + path + "\". " + e.what());
  } catch (const std::bad_alloc&) {
    throw EPictureFormatError("Cannot read the picture file \"" + path + "\". Not enough memory for the picture");
  }
}

}  // namespace

LoadedPicture LoadPictureBytes(std::string_view extension, std::string_view bytes, int hintWidth,
                               int hintHeight) {
  const PictureFormat format = FormatFor(extension);
  if (bytes.empty()) throw EPictureFormatError("The file is empty");
  return DrawInHelper(format, bytes, hintWidth, hintHeight);
}

LoadedPicture LoadPictureFile(const std::string& path, int hintWidth, int hintHeight) {
  return Named(path, [&] {
    // The format comes from the name alone, so an unknown extension fails even
    // for a file that does not exist. The window reads none of the file: the
    // helper reads it, within its own time.
    const PictureFormat format = FormatFor(ExtensionOf(path));
    const Descriptor file = OpenPictureFile(path);
    return DrawInHelper(format, file.get(), hintWidth, hintHeight);
  });
}

LoadedPicture LoadNamedPictureBytes(const std::string& path, std::string_view bytes, int hintWidth,
                                    int hintHeight) {
  return Named(path, [&] { return LoadPictureBytes(ExtensionOf(path), bytes, hintWidth, hintHeight); });
}

}  // namespace platform
