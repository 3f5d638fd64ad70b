// The picture helper's own part of its path, in one process: the SVG that
// libwmf or libemf2svg made of a hostile file (whose text could carry any
// markup) in, pixels out. The libraries themselves run under the WMF and EMF
// fuzzers, through the helper program, where their hangs and crashes end as
// format errors.
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/pictures/helper/metafile_drawing.h"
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
  const std::string_view svg(reinterpret_cast<const char*>(data), size);
  const platform::PictureSize box{160, 120};
  try {
    const platform::DrawnPicture drawn = platform::DrawConvertedSvg(svg, {}, box);
    const platform::PictureSize expected = platform::DrawingSize(drawn.size, box);
    if (drawn.image.width() != expected.width || drawn.image.height() != expected.height) std::abort();
  } catch (const platform::EPictureFormatError&) {
  }
  return 0;
}
