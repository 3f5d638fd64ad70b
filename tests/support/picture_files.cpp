/*
 * Writes gradient pictures in which red grows from left to right, blue from top to bottom, and
 * green stays at 128. The BMP and icon writers assemble the whole file in a little-endian byte
 * buffer, sharing one header helper, and save it in one step. The JPEG writer passes rows to
 * libjpeg, which writes straight to an open file. A file that cannot be opened raises
 * std::runtime_error.
 */
#include "tests/support/picture_files.h"

#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace test_::testing {
namespace {

class Bytes {
 public:
  void U8(unsigned v) { data_.push_back(static_cast<char>(v & 0xFF)); }
  void U16(unsigned v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  std::size_t Size() const { return data_.size(); }
  void SaveAs(const std::string& path) const {
    std::ofstream file(path, std::ios::binary);
    file.write(data_.data(), static_cast<std::streamsize>(data_.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
  }

 private:
  std::vector<char> data_;
};

// Runs from 0 at the first column to 255 at the last: width 5 gives 0, 63, 127, 191, 255. A width
// of 1 divides by 1 instead of 0.
unsigned Red(int x, int width) { return static_cast<unsigned>(255 * x / (width > 1 ? width - 1 : 1)); }
unsigned Blue(int y, int height) { return static_cast<unsigned>(255 * y / (height > 1 ? height - 1 : 1)); }

void InfoHeader(Bytes& out, int width, int height, unsigned bitCount) {
  out.U32(40);
  out.U32(static_cast<std::uint32_t>(width));
  out.U32(static_cast<std::uint32_t>(height));
  out.U16(1);
  out.U16(bitCount);
  for (int i = 0; i < 6; ++i) out.U32(0);
}

}  // namespace

void WriteBmp(const std::string& path, int width, int height) {
  // Rows are padded to a multiple of four bytes: 3 pixels take 9 bytes and are stored as 12.
  const int rowSize = (width * 3 + 3) / 4 * 4;
  const auto imageSize = static_cast<std::uint32_t>(rowSize * height);
  Bytes out;
  out.U8('B');
  out.U8('M');
  out.U32(14 + 40 + imageSize);
  out.U32(0);
  out.U32(14 + 40);
  InfoHeader(out, width, height, 24);
  // A positive height in the header means that the bottom row is stored first.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      out.U8(Blue(y, height));
      out.U8(128);
      out.U8(Red(x, width));
    }
    for (int pad = width * 3; pad < rowSize; ++pad) out.U8(0);
  }
  out.SaveAs(path);
}

// One 32-bit image with its (empty) transparency mask.
void WriteIco(const std::string& path, int width, int height) {
  // The mask has one bit per pixel in rows padded to 32 bits, so width 33 needs 8 bytes.
  const int maskRow = (width + 31) / 32 * 4;
  const auto imageSize = static_cast<std::uint32_t>(40 + width * height * 4 + maskRow * height);
  Bytes out;
  out.U16(0);
  out.U16(1);
  out.U16(1);
  // A size of 256 does not fit a byte and is stored as 0.
  out.U8(static_cast<unsigned>(width % 256));
  out.U8(static_cast<unsigned>(height % 256));
  out.U8(0);
  out.U8(0);
  out.U16(1);
  out.U16(32);
  out.U32(imageSize);
  out.U32(6 + 16);
  // The header's height counts the colour rows and the mask rows together.
  InfoHeader(out, width, height * 2, 32);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      out.U8(Blue(y, height));
      out.U8(128);
      out.U8(Red(x, width));
      out.U8(255);
    }
  }
  for (int i = 0; i < maskRow * height; ++i) out.U8(0);
  out.SaveAs(path);
}

void WriteJpeg(const std::string& path, int width, int height) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot write " + path);
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      row[static_cast<std::size_t>(x) * 3] = static_cast<JSAMPLE>(Red(x, width));
      row[static_cast<std::size_t>(x) * 3 + 1] = 128;
      row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<JSAMPLE>(Blue(y, height));
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  // Finishing writes the last buffered data and the end marker, so it must come before fclose.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(file);
}

}  // namespace test_::testing
