#pragma once
// Shared by the picture fuzzers. Any bytes either load as a picture of a sane
// size or raise the format error; nothing else may escape, crash or hang.
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/pictures/picture.h"
#include "platform/pictures/helper/decoding_budget.h"
#include "platform/pictures/helper/picture_drawing.h"
#include "platform/runtime/errors.h"

namespace picture_fuzz {

// As in the window's process: a GUI application exists (metafiles are drawn
// by the picture helper, which has one of its own).
inline void StartOffscreenQt() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "picture_fuzzer";
  static char* argv[] = {name, nullptr};
  static QGuiApplication application(argc, argv);
}

// Through the loader and the picture helper program, whose hangs and crashes
// end as format errors.
inline void Load(std::string_view extension, const std::uint8_t* data, std::size_t size, int hintWidth = 0,
                 int hintHeight = 0) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    const platform::LoadedPicture picture = platform::LoadPictureBytes(extension, bytes, hintWidth, hintHeight);
    if (picture.width <= 0 || picture.height <= 0 || picture.image.isNull()) std::abort();
    if (picture.image.width() > picture.width || picture.image.height() > picture.height) std::abort();
  } catch (const platform::EPictureFormatError&) {
  }
}

// The helper's own work in this process, where the sanitizers see into the
// decoders and our checks before them.
inline void Draw(platform::PictureFormat format, const std::uint8_t* data, std::size_t size,
                 platform::PictureSize box) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    platform::StartDecodingBudget();
    const platform::DrawnPicture drawn = platform::DrawPicture(format, bytes, box);
    const platform::PictureSize expected = platform::DrawingSize(drawn.size, box);
    if (drawn.image.width() != expected.width || drawn.image.height() != expected.height) std::abort();
  } catch (const platform::EPictureFormatError&) {
  }
}

}  // namespace picture_fuzz
