// The picture helper's whole path in one process, bytes in and pixels out:
// the first byte names the format (even: WMF, odd: EMF), the rest is the file.
// Whatever the bytes, a picture of the box's size or the format error.
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/pictures/metafile_drawing.h"
#include "platform/runtime/errors.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Text needs fonts, and fonts a GUI application.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "picture_helper_fuzzer";
  static char* argv[] = {name, nullptr};
  static QGuiApplication application(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view format = data[0] % 2 == 0 ? "wmf" : "emf";
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const platform::PictureSize box{160, 120};
  try {
    const platform::DrawnMetafile drawn = platform::DrawMetafile(format, bytes, box);
    const platform::PictureSize expected = platform::DrawingSize(drawn.size, box);
    if (drawn.image.width() != expected.width || drawn.image.height() != expected.height) std::abort();
  } catch (const platform::EPictureFormatError&) {
  }
  return 0;
}
