/*
 * Draws Windows metafiles through the helper process. DecodeWmf and DecodeEmf check the bytes
 * first, so a file that fails there never starts a process. DrawInHelper then runs the helper with
 * a clamped box, and ReadAnswer accepts only an answer whose sizes and length fit that box. For
 * EMF the size the helper reports must also match the one CheckEmf found.
 */
#include "platform/pictures/metafile.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/pictures/child_process.h"
#include "platform/pictures/metafile_header.h"
#include "platform/pictures/picture_helper.h"
#include "platform/pictures/picture_limits.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/paths.h"

namespace platform {
namespace {

// Least significant byte first: 2C 01 00 00 gives 300. The cast to unsigned char keeps bytes from
// 80 up from being sign-extended into the higher bits.
std::uint32_t Number(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 4; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The picture the helper's answer describes, if the answer is whole and
// consistent with what was asked.
std::optional<LoadedPicture> ReadAnswer(std::string_view answer, PictureSize expected) {
  // Keeps the four reads below within the answer.
  if (answer.size() < kPictureHelperHeaderBytes) return std::nullopt;
  const std::uint32_t width = Number(answer, 0);
  const std::uint32_t height = Number(answer, 4);
  const std::uint32_t drawnWidth = Number(answer, 8);
  const std::uint32_t drawnHeight = Number(answer, 12);
  if (!PictureSizeAllowed(width, height)) return std::nullopt;
  const PictureSize drawn = DrawingSize({static_cast<int>(width), static_cast<int>(height)}, expected);
  // The drawn size is recomputed here rather than believed. Once it matches, the byte count is
  // exact, so the row copies cannot run past the answer.
  if (drawnWidth != static_cast<std::uint32_t>(drawn.width) || drawnHeight != static_cast<std::uint32_t>(drawn.height) ||
      answer.size() - kPictureHelperHeaderBytes != std::size_t{drawnWidth} * drawnHeight * 4) {
    return std::nullopt;
  }
  LoadedPicture picture{QImage(drawn.width, drawn.height, QImage::Format_ARGB32_Premultiplied),
                        static_cast<int>(width), static_cast<int>(height)};
  if (picture.image.isNull()) return std::nullopt;
  const std::size_t row = std::size_t{drawnWidth} * 4;
  // Copied row by row through scanLine, so QImage decides where each row starts. The pixels are
  // already in the image's premultiplied format.
  for (int y = 0; y < drawn.height; ++y) {
    std::memcpy(picture.image.scanLine(y), answer.data() + kPictureHelperHeaderBytes + row * y, row);
  }
  return picture;
}

// format is the helper's argument, name only the word for the error message. No answer and a
// rejected answer give the same error.
LoadedPicture DrawInHelper(std::string_view format, std::string_view bytes, int hintWidth, int hintHeight,
                           std::string_view name) {
  // No box larger than the largest drawing without one.
  const PictureSize box{std::clamp(hintWidth, 0, kUnboxedSide), std::clamp(hintHeight, 0, kUnboxedSide)};
  ChildLimits limits;
  // Room for the header and a full 2048 x 2048 drawing of four bytes a pixel; the other limits
  // keep their defaults.
  limits.outputBytes = kPictureHelperHeaderBytes + std::size_t{kUnboxedSide} * kUnboxedSide * 4;
  const std::optional<std::string> answer = RunHelperProgram(
      PictureHelperPath(), {std::string(format), std::to_string(box.width), std::to_string(box.height)}, bytes,
      limits);
  std::optional<LoadedPicture> picture = answer ? ReadAnswer(*answer, box) : std::nullopt;
  if (!picture) throw EPictureFormatError("Damaged " + std::string(name) + " picture: it cannot be drawn");
  return std::move(*picture);
}

}  // namespace

std::string PictureHelperPath() { return HelperProgramPath(kPictureHelperName, KVAREL_PICTURE_HELPER_FROM_BIN); }

LoadedPicture DecodeWmf(std::string_view bytes, int hintWidth, int hintHeight) {
  // Yields no size to compare, so a WMF's own width and height come from the helper's answer
  // alone.
  CheckWmf(bytes);
  return DrawInHelper("wmf", bytes, hintWidth, hintHeight, "WMF");
}

LoadedPicture DecodeEmf(std::string_view bytes, int hintWidth, int hintHeight) {
  const PictureSize size = CheckEmf(bytes);
  LoadedPicture picture = DrawInHelper("emf", bytes, hintWidth, hintHeight, "EMF");
  if (picture.width != size.width || picture.height != size.height) {
    throw EPictureFormatError("Damaged EMF picture: it cannot be drawn");
  }
  return picture;
}

}  // namespace platform
