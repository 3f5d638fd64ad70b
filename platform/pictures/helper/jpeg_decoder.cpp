#include "platform/pictures/helper/jpeg_decoder.h"

// jpeglib.h expects size_t and FILE to be declared before it.
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <jpeglib.h>

#include "platform/pictures/helper/decoding_budget.h"
#include "platform/pictures/picture_limits.h"
#include "platform/runtime/errors.h"

namespace platform {
namespace {

// Rows straight into a QImage of Format_RGB32, whose bytes are B, G, R, 255 in
// memory on a little-endian machine.
constexpr J_COLOR_SPACE kRgb32Layout = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;

constexpr JDIMENSION kRowsPerRead = 16;

enum class JpegOutcome { kDecoded, kDamaged, kSizeRefused, kNoMemory };

// What the C part is given and leaves behind: plain data only, so that a jump
// out of libjpeg crosses no destructor.
struct JpegJob {
  const unsigned char* data;
  unsigned long size;
  int hintWidth;
  int hintHeight;
  // Makes the output picture and returns its first row, or null when it cannot.
  unsigned char* (*makeOutput)(void* output, int width, int height, std::size_t* stride) noexcept;
  void* output;
  int width;
  int height;
  char message[JMSG_LENGTH_MAX];
};

struct ErrorJump {
  jpeg_error_mgr manager;  // first, so that the pointer libjpeg holds is also ours
  std::jmp_buf jump;
  char* message;
};

// The decompressor and what it points to. The caller of Decompress owns it, so
// that nothing Decompress's setjmp returns to is a local it changed.
struct Decompressor {
  jpeg_decompress_struct cinfo;
  ErrorJump errors;
  jpeg_progress_mgr progress;
};

[[noreturn]] void JumpOut(j_common_ptr cinfo) {
  ErrorJump* errors = reinterpret_cast<ErrorJump*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

[[noreturn]] void GiveUp(j_common_ptr cinfo, const char* why) {
  ErrorJump* errors = reinterpret_cast<ErrorJump*>(cinfo->err);
  std::snprintf(errors->message, JMSG_LENGTH_MAX, "%s", why);
  std::longjmp(errors->jump, 1);
}

// Called between rows and between scans; ends a decoding that has cost more
// than its picture's budget.
void WatchBudget(j_common_ptr cinfo) {
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans) {
    GiveUp(cinfo, "too many scans");
  }
  if (DecodingOverBudget()) GiveUp(cinfo, "decoding takes more processor time than a picture of its size may");
}

// Damaged data only raises warnings; they are counted, not printed, and what
// could be decoded is shown.
void CountWarning(j_common_ptr cinfo, int level) {
  if (level < 0) ++cinfo->err->num_warnings;
}

// CMYK JPEGs are written inverted, the way Adobe's programs do it.
void CmykToRgb32(const JSAMPLE* cmyk, unsigned char* target, JDIMENSION width) {
  auto* out = reinterpret_cast<std::uint32_t*>(target);
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4) {
    const unsigned k = cmyk[3];
    out[x] = 0xFF000000u | (cmyk[0] * k / 255) << 16 | (cmyk[1] * k / 255) << 8 | cmyk[2] * k / 255;
  }
}

// Every libjpeg call may jump back to the setjmp here; the caller then
// destroys the decompressor whatever state it was left in.
JpegOutcome Decompress(Decompressor* d, JpegJob* job) {
  j_decompress_ptr cinfo = &d->cinfo;
  if (setjmp(d->errors.jump)) return JpegOutcome::kDamaged;
  jpeg_create_decompress(cinfo);
  cinfo->mem->max_memory_to_use = kMaxJpegWorkBytes;
  d->progress.progress_monitor = WatchBudget;
  cinfo->progress = &d->progress;
  jpeg_mem_src(cinfo, job->data, job->size);
  jpeg_read_header(cinfo, TRUE);
  job->width = static_cast<int>(cinfo->image_width);
  job->height = static_cast<int>(cinfo->image_height);
  if (!PictureSizeAllowed(job->width, job->height)) return JpegOutcome::kSizeRefused;
  GrantPictureBudget(std::int64_t{job->width} * job->height);
  const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  cinfo->out_color_space = cmyk ? JCS_CMYK : kRgb32Layout;
  cinfo->scale_num = static_cast<unsigned>(JpegScaleEighths(job->width, job->height, job->hintWidth, job->hintHeight));
  cinfo->scale_denom = 8;
  jpeg_start_decompress(cinfo);

  std::size_t stride = 0;
  unsigned char* const pixels = job->makeOutput(job->output, static_cast<int>(cinfo->output_width),
                                                static_cast<int>(cinfo->output_height), &stride);
  if (pixels == nullptr) return JpegOutcome::kNoMemory;
  if (cmyk) {
    JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                 cinfo->output_width * 4, 1);
    while (cinfo->output_scanline < cinfo->output_height) {
      unsigned char* target = pixels + stride * cinfo->output_scanline;
      jpeg_read_scanlines(cinfo, row, 1);
      CmykToRgb32(row[0], target, cinfo->output_width);
    }
  } else {
    JSAMPROW rows[kRowsPerRead];
    while (cinfo->output_scanline < cinfo->output_height) {
      const JDIMENSION first = cinfo->output_scanline;
      const JDIMENSION left = cinfo->output_height - first;
      const JDIMENSION count = left < kRowsPerRead ? left : kRowsPerRead;
      for (JDIMENSION i = 0; i < count; ++i) rows[i] = pixels + stride * (first + i);
      jpeg_read_scanlines(cinfo, rows, count);
    }
  }
  jpeg_finish_decompress(cinfo);
  return JpegOutcome::kDecoded;
}

JpegOutcome RunDecompress(JpegJob* job) {
  Decompressor d{};
  d.cinfo.err = jpeg_std_error(&d.errors.manager);
  d.errors.manager.error_exit = JumpOut;
  d.errors.manager.emit_message = CountWarning;
  d.errors.message = job->message;
  const JpegOutcome outcome = Decompress(&d, job);
  jpeg_destroy_decompress(&d.cinfo);
  return outcome;
}

unsigned char* MakeRgb32(void* output, int width, int height, std::size_t* stride) noexcept {
  QImage& image = *static_cast<QImage*>(output);
  image = QImage(width, height, QImage::Format_RGB32);
  if (image.isNull()) return nullptr;
  *stride = static_cast<std::size_t>(image.bytesPerLine());
  return image.bits();
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

}  // namespace

int JpegScaleEighths(int width, int height, int hintWidth, int hintHeight) {
  if (width <= 0 || height <= 0 || hintWidth <= 0 || hintHeight <= 0) return 8;
  // The fit factor min(1, hintWidth / width, hintHeight / height) as num / den.
  std::int64_t num = 1;
  std::int64_t den = 1;
  if (std::int64_t{hintWidth} * den < std::int64_t{width} * num) {
    num = hintWidth;
    den = width;
  }
  if (std::int64_t{hintHeight} * den < std::int64_t{height} * num) {
    num = hintHeight;
    den = height;
  }
  const std::int64_t boxWidth = CeilDiv(width * num, den);
  const std::int64_t boxHeight = CeilDiv(height * num, den);
  for (int eighths = 1; eighths < 8; ++eighths) {
    if (CeilDiv(std::int64_t{width} * eighths, 8) >= boxWidth &&
        CeilDiv(std::int64_t{height} * eighths, 8) >= boxHeight) {
      return eighths;
    }
  }
  return 8;
}

LoadedPicture DecodeJpeg(std::string_view bytes, int hintWidth, int hintHeight) {
  LoadedPicture picture;
  JpegJob job{};
  job.data = reinterpret_cast<const unsigned char*>(bytes.data());
  job.size = bytes.size();
  job.hintWidth = hintWidth;
  job.hintHeight = hintHeight;
  job.makeOutput = MakeRgb32;
  job.output = &picture.image;
  switch (RunDecompress(&job)) {
    case JpegOutcome::kDecoded:
      break;
    case JpegOutcome::kDamaged:
      throw EPictureFormatError(std::string("Damaged JPEG picture: ") + job.message);
    case JpegOutcome::kSizeRefused:
      ThrowPictureSizeError(job.width, job.height);
    case JpegOutcome::kNoMemory:
      throw EPictureFormatError("Not enough memory for the picture");
  }
  picture.width = job.width;
  picture.height = job.height;
  return picture;
}

}  // namespace platform
