/*
 * Has a picture drawn by the helper process and turns its raw output into a LoadedPicture. Both
 * DrawInHelper overloads limit the box, run the helper with the format and box as arguments, and
 * pass the output through ReadHelperAnswer to Answered, which returns the picture or throws. The
 * output is not taken at its word: its sizes and length must match what this side works out from
 * the same box.
 */
#include "platform/pictures/helper_drawing.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/pictures/child_process.h"
#include "platform/pictures/picture_helper.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/paths.h"

namespace platform {
namespace {

// Reads four bytes, lowest first, as the helper's Header writes them: 2C 01 00 00 gives 300. The
// caller makes sure that at + 4 lies within bytes.
std::uint32_t Number(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 4; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The name the helper knows the format by: its first extension in the table.
std::string FormatArgument(PictureFormat format) {
  for (const PictureExtension& known : kPictureExtensions) {
    if (known.format == format) return std::string(known.extension);
  }
  return {};
}

std::string FormatName(PictureFormat format) {
  switch (format) {
    case PictureFormat::Bmp: return "BMP";
    case PictureFormat::Ico: return "ICO";
    case PictureFormat::Jpeg: return "JPEG";
    case PictureFormat::Wmf: return "WMF";
    case PictureFormat::Emf: return "EMF";
  }
  return {};
}

// Accepts only a non-empty reason of printable ASCII within the length limit; otherwise the whole
// text is dropped, not trimmed.
std::optional<std::string> Refusal(std::string_view text) {
  if (text.empty() || text.size() > kPictureHelperReasonBytes) return std::nullopt;
  for (const char c : text) {
    if (c < ' ' || c > '~') return std::nullopt;
  }
  return std::string(text);
}

// No box larger than the largest drawing without one.
PictureSize BoxOf(int hintWidth, int hintHeight) {
  // A negative hint becomes 0, since the helper rejects negative numbers as bad arguments.
  return {std::clamp(hintWidth, 0, kUnboxedSide), std::clamp(hintHeight, 0, kUnboxedSide)};
}

// The helper next to this program (a build), or where the install puts it
// beside the program's bin folder.
std::string PictureHelperPath() { return HelperProgramPath(kPictureHelperName, KVAREL_PICTURE_HELPER_FROM_BIN); }

ChildLimits HelperLimits() {
  ChildLimits limits;
  // The helper keeps its picture's budget itself; the system ends it a
  // second past the largest budget, and the wall clock only when it hangs.
  limits.time = kMaxPictureWaitTime;
  // Rounding up keeps the limit from falling below the budget: 2.3 seconds would become 3, and 4
  // with the extra second.
  limits.processorTime =
      std::chrono::ceil<std::chrono::seconds>(PictureProcessorBudget(kMaxPicturePixels)) + std::chrono::seconds(1);
  limits.memoryBytes = static_cast<std::size_t>(kMaxPictureHelperBytes);
  // Room for the header and a square of kUnboxedSide at 4 bytes a pixel. The side is widened first
  // so that the product is not computed in int.
  limits.outputBytes = kPictureHelperHeaderBytes + std::size_t{kUnboxedSide} * kUnboxedSide * 4;
  return limits;
}

std::vector<std::string> Arguments(PictureFormat format, PictureSize box) {
  return {FormatArgument(format), std::to_string(box.width), std::to_string(box.height)};
}

// No output, malformed output and a refusal without a usable reason all arrive here as an empty
// HelperAnswer and get the general message; a usable reason is thrown as it stands.
LoadedPicture Answered(PictureFormat format, const std::optional<std::string>& answer, PictureSize box) {
  HelperAnswer said = answer ? ReadHelperAnswer(*answer, box) : HelperAnswer{};
  if (said.picture) return std::move(*said.picture);
  if (!said.refusal.empty()) throw EPictureFormatError(said.refusal);
  throw EPictureFormatError("Damaged " + FormatName(format) +
                            " picture: it cannot be read within the time and memory a picture may take");
}

}  // namespace

HelperAnswer ReadHelperAnswer(std::string_view answer, PictureSize box) {
  if (answer.size() < kPictureHelperHeaderBytes) return {};
  const std::uint32_t width = Number(answer, 0);
  const std::uint32_t height = Number(answer, 4);
  const std::uint32_t drawnWidth = Number(answer, 8);
  const std::uint32_t drawnHeight = Number(answer, 12);
  const std::string_view rest = answer.substr(kPictureHelperHeaderBytes);
  // Four zeros mark a refusal, with the reason in place of pixels.
  if (width == 0 && height == 0 && drawnWidth == 0 && drawnHeight == 0) {
    return {std::nullopt, Refusal(rest).value_or("")};
  }
  // Tested while still unsigned, before the casts to int below.
  if (!PictureSizeAllowed(width, height)) return {};
  const PictureSize drawn = DrawingSize({static_cast<int>(width), static_cast<int>(height)}, box);
  // The helper must have drawn exactly the size computed here, with neither missing nor extra
  // bytes: a 200x100 drawing needs 80000 after the header. This also keeps the row copies below
  // within rest.
  if (drawnWidth != static_cast<std::uint32_t>(drawn.width) || drawnHeight != static_cast<std::uint32_t>(drawn.height) ||
      rest.size() != std::size_t{drawnWidth} * drawnHeight * 4) {
    return {};
  }
  LoadedPicture picture{QImage(drawn.width, drawn.height, QImage::Format_ARGB32_Premultiplied),
                        static_cast<int>(width), static_cast<int>(height)};
  if (picture.image.isNull()) return {};
  const std::size_t row = std::size_t{drawnWidth} * 4;
  // The helper sends rows without padding, in the same premultiplied format, so each is copied to
  // the start of its own scan line.
  for (int y = 0; y < drawn.height; ++y) std::memcpy(picture.image.scanLine(y), rest.data() + row * y, row);
  return {std::move(picture), {}};
}

LoadedPicture DrawInHelper(PictureFormat format, int file, int hintWidth, int hintHeight) {
  // The same limited box goes to the helper and to the check of its answer; if the two differed, a
  // correct drawing could be rejected for its size.
  const PictureSize box = BoxOf(hintWidth, hintHeight);
  return Answered(format, RunHelperProgram(PictureHelperPath(), Arguments(format, box), file, HelperLimits()), box);
}

LoadedPicture DrawInHelper(PictureFormat format, std::string_view bytes, int hintWidth, int hintHeight) {
  const PictureSize box = BoxOf(hintWidth, hintHeight);
  return Answered(format, RunHelperProgram(PictureHelperPath(), Arguments(format, box), bytes, HelperLimits()), box);
}

}  // namespace platform
