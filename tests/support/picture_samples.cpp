/*
 * Builds picture files as byte strings, with a red left half and a blue right half as the basic
 * drawing. Qt encodes the plain BMP, ICO and PNG data and libjpeg the JPEGs, while bitmap
 * variants, WMF and EMF are assembled field by field in a little-endian buffer. Pixels or records
 * are produced first, because the headers put in front of them hold their sizes and offsets. A
 * last group makes files whose headers claim other dimensions than the data holds. Each builder
 * returns the bytes, and WriteFile puts them on disk.
 */
#include "tests/support/picture_samples.h"

// jpeglib.h expects size_t and FILE to be declared before it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <jpeglib.h>
#include <stdexcept>
#include <vector>

#include <QBuffer>
#include <QImage>

namespace pictures_testing {
namespace {

constexpr std::uint32_t kRed = 0x0000FF;   // COLORREF: 0x00BBGGRR
constexpr std::uint32_t kBlue = 0xFF0000;

// Append-only buffer for the file formats here. U8 and U16 drop the higher bits of their argument,
// so a value too large for its field is cut without an error; some callers use this on purpose,
// for instance to store 256 as 0 in an icon entry.
class LittleEndian {
 public:
  void U8(unsigned v) { bytes_.push_back(static_cast<char>(v & 0xFF)); }
  void Raw(const std::string& bytes) { bytes_ += bytes; }
  void U16(unsigned v) {
    bytes_.push_back(static_cast<char>(v & 0xFF));
    bytes_.push_back(static_cast<char>(v >> 8 & 0xFF));
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void Words(std::initializer_list<unsigned> values) {
    for (unsigned v : values) U16(v);
  }
  void Dwords(std::initializer_list<std::uint32_t> values) {
    for (std::uint32_t v : values) U32(v);
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// With an odd width the extra column is blue: width 5 gives 2 red and 3 blue columns. BitmapPixels
// and JpegBytes split at the same column, so samples of one size are comparable. qRgb sets full
// alpha, which keeps ARGB images opaque.
QImage HalfRedHalfBlue(int width, int height, QImage::Format format) {
  QImage image(width, height, format);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.setPixel(x, y, x < width / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
  }
  return image;
}

// The format must be one that Qt has a writer for at run time; otherwise save returns false and
// this throws.
std::string SavedByQt(const QImage& image, const char* format) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, format)) throw std::runtime_error(std::string("Qt cannot write ") + format);
  return data.toStdString();
}

// The pixels of a bitmap of the layout, every row alike, each padded to four
// bytes; palette index 0 is red, 1 blue.
std::string BitmapPixels(int width, int height, const BmpLayout& layout) {
  // Compression 1 is RLE8, 2 is RLE4 and 3 means explicit bit masks; 0 is plain pixels.
  const bool runLengths = layout.compression == 1 || layout.compression == 2;
  LittleEndian row;
  if (runLengths) {
    const unsigned half = static_cast<unsigned>(width / 2);
    row.U8(half);
    row.U8(0);
    row.U8(static_cast<unsigned>(width) - half);
    // An RLE4 value byte holds two pixel indexes, so index 1 has to stand in both halves.
    row.U8(layout.compression == 1 ? 1 : 0x11);
    row.U16(0);  // end of line
  } else {
    const bool bitFields = layout.compression == 3;
    unsigned bits = 0;
    int used = 0;
    for (int x = 0; x < width; ++x) {
      const bool red = x < width / 2;
      switch (layout.bitCount) {
        case 1:
        case 4:
        case 8:
          // The leftmost pixel ends up in the highest bits. Width 6 at 4 bits has indexes 0 0 0 1
          // 1 1 and gives the bytes 00 01 11.
          bits = bits << layout.bitCount | (red ? 0 : 1);
          used += layout.bitCount;
          if (used == 8) {
            row.U8(bits);
            bits = 0;
            used = 0;
          }
          break;
        case 16:
          // With masks the layout is 5-6-5, without them 5-5-5, so red sits one bit lower; blue is
          // the low five bits in both.
          row.U16(bitFields ? (red ? 0xF800 : 0x001F) : (red ? 0x7C00 : 0x001F));
          break;
        case 24:
          row.U8(red ? 0 : 255);
          row.U8(0);
          row.U8(red ? 255 : 0);
          break;
        default:
          row.U32(red ? 0xFFFF0000u : 0xFF0000FFu);
      }
    }
    // Moves a partly filled last byte up to its high bits. Width 10 at 1 bit leaves two blue
    // pixels, binary 11, which are stored as 0xC0.
    if (used > 0) row.U8(bits << (8 - used));
    while (row.Bytes().size() % 4 != 0) row.U8(0);
  }
  std::string pixels;
  pixels.reserve(row.Bytes().size() * static_cast<std::size_t>(height) + 2);
  for (int y = 0; y < height; ++y) pixels += row.Bytes();
  // The length is given because the literal starts with a null byte and would otherwise make an
  // empty string.
  if (runLengths) pixels += std::string("\0\1", 2);  // end of bitmap
  return pixels;
}

// The header from its size field on, then the bit masks or the palette.
std::string BitmapInfo(int width, int height, const BmpLayout& layout, std::size_t pixelBytes) {
  LittleEndian out;
  const auto w = static_cast<std::uint32_t>(width);
  // A negative height, stored as two's complement, marks rows that run from top to bottom.
  const auto h = static_cast<std::uint32_t>(layout.topDown ? -height : height);
  // Indexed bitmaps declare just the two palette entries they use; deeper ones have no palette.
  const unsigned colours = layout.bitCount <= 8 ? 2 : 0;
  const bool bitFields = layout.compression == 3;
  const std::uint32_t masks16[] = {0xF800, 0x07E0, 0x001F, 0};
  const std::uint32_t masks32[] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  const std::uint32_t* masks = layout.bitCount == 16 ? masks16 : masks32;
  out.U32(static_cast<std::uint32_t>(layout.headerBytes));
  // The 12-byte header has 16-bit dimensions and no fields for compression, image size or colour
  // count.
  if (layout.headerBytes == 12) {
    out.Words({w, h, 1, static_cast<unsigned>(layout.bitCount)});
  } else {
    out.Dwords({w, h});
    out.Words({1, static_cast<unsigned>(layout.bitCount)});
    // Compression, pixel bytes, resolution (2835 pixels per metre is about 72 dpi), colours used
    // and colours important complete the first 40 bytes.
    out.Dwords({static_cast<std::uint32_t>(layout.compression), static_cast<std::uint32_t>(pixelBytes), 2835, 2835,
                colours, 0});
    if (layout.headerBytes == 64) {
      out.Raw(std::string(24, '\0'));  // OS/2 halftoning and the like
    } else {
      // The larger headers extend the 40-byte one: three masks make 52 bytes and an alpha mask 56.
      // The mask fields exist even without bit fields and are then zero.
      if (layout.headerBytes >= 52) {
        for (int i = 0; i < 3; ++i) out.U32(bitFields ? masks[i] : 0);
      }
      if (layout.headerBytes >= 56) out.U32(bitFields ? masks[3] : 0);
    }
    if (layout.headerBytes >= 108) {
      out.U32(0x73524742);  // "sRGB": no end points or gamma needed
      // Together with the four-byte colour space tag before it, this brings 56 bytes to 108.
      out.Raw(std::string(48, '\0'));
    }
    if (layout.headerBytes == 124) out.Dwords({4, 0, 0, 0});  // perceptual, no profile
    // A 40-byte header has no room for masks, so they follow it, three of them and without alpha.
    if (bitFields && layout.headerBytes == 40) {
      for (int i = 0; i < 3; ++i) out.U32(masks[i]);
    }
  }
  if (layout.headerBytes == 12) {
    // With no colour count in the header, a reader expects the full palette of 2 to the power of
    // bitCount entries, three bytes each in the order B, G, R. Entries after the first two are
    // black.
    for (unsigned i = 0; i < (1u << layout.bitCount) && layout.bitCount <= 8; ++i) {
      out.U8(i == 1 ? 255 : 0);
      out.U8(0);
      out.U8(i == 0 ? 255 : 0);
    }
  } else {
    // Written low byte first, 0x00FF0000 becomes 00 00 FF 00, which is red in B, G, R order. This
    // is the reverse of the COLORREF constants above.
    if (colours > 0) out.Dwords({0x00FF0000, 0x000000FF});  // B, G, R, 0: red, blue
  }
  return out.Bytes();
}

// One WMF record: its size in words, its function, its parameters.
void WmfRecord(LittleEndian& out, unsigned function, std::initializer_list<unsigned> words) {
  // The size counts itself (two words) and the function (one word), so two parameters give 5.
  // Records with byte data are written by hand in the same shape.
  out.U32(static_cast<std::uint32_t>(3 + words.size()));
  out.U16(function);
  out.Words(words);
}

}  // namespace

std::string BmpBytes(int width, int height) {
  return SavedByQt(HalfRedHalfBlue(width, height, QImage::Format_RGB32), "BMP");
}

std::string IcoBytes(int width, int height) {
  return SavedByQt(HalfRedHalfBlue(width, height, QImage::Format_ARGB32), "ICO");
}

// The second number in the file header is where the pixels start. A 4 x 2 bitmap of 24 bits with a
// 40-byte header has 24 pixel bytes, so the pixels start at 54 and the file is 78 bytes long.
std::string BitmapBytes(int width, int height, const BmpLayout& layout) {
  const std::string pixels = BitmapPixels(width, height, layout);
  const std::string info = BitmapInfo(width, height, layout, pixels.size());
  LittleEndian file;
  file.U8('B');
  file.U8('M');
  file.Dwords({static_cast<std::uint32_t>(14 + info.size() + pixels.size()), 0,
               static_cast<std::uint32_t>(14 + info.size())});
  return file.Bytes() + info + pixels;
}

std::string IcoBytes(int width, int height, const BmpLayout& layout, bool cursor) {
  // Within an icon the height counts the colour image and the mask above it.
  const std::string pixels = BitmapPixels(width, height, layout);
  std::string info = BitmapInfo(width, height * 2, layout, 0);
  // One bit per pixel in rows padded to four bytes; zero bits leave the colour image visible
  // everywhere.
  const std::string mask(static_cast<std::size_t>((width + 31) / 32 * 4 * height), '\0');
  const std::string image = info + pixels + mask;
  LittleEndian file;
  // The second word is the type, 1 for icons and 2 for cursors; the third is the number of images.
  file.Words({0, cursor ? 2u : 1u, 1});
  file.U8(static_cast<unsigned>(width));
  file.U8(static_cast<unsigned>(height));
  // For 8 bits the count 256 is cut to 0, which is how the format writes 256 or more colours.
  file.U8(layout.bitCount <= 8 ? 1u << layout.bitCount : 0);
  file.U8(0);
  file.Words({cursor ? 0u : 1u, cursor ? 0u : static_cast<unsigned>(layout.bitCount)});  // a cursor's hot spot
  // The image starts after the 6-byte directory and one 16-byte entry.
  file.Dwords({static_cast<std::uint32_t>(image.size()), 22});
  return file.Bytes() + image;
}

// The PNG stands in the icon as a complete file, with neither a bitmap header nor a mask. The
// first word of the later group covers the one-byte colour count and the reserved byte.
std::string IcoWithPngBytes(int width, int height) {
  const std::string png = SavedByQt(HalfRedHalfBlue(width, height, QImage::Format_ARGB32), "PNG");
  LittleEndian file;
  file.Words({0, 1, 1});
  file.U8(static_cast<unsigned>(width % 256));
  file.U8(static_cast<unsigned>(height % 256));
  file.Words({0, 1, 32});
  file.Dwords({static_cast<std::uint32_t>(png.size()), 22});
  return file.Bytes() + png;
}

std::string JpegBytes(int width, int height, JpegKind kind) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* data = nullptr;
  unsigned long size = 0;
  // With a null buffer libjpeg allocates one itself and may replace it while it grows. The pointer
  // and the size are final only after jpeg_finish_compress, and the caller has to free the buffer.
  jpeg_mem_dest(&cinfo, &data, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  const bool grey = kind == JpegKind::kGrey;
  const bool cmyk = kind == JpegKind::kCmyk;
  cinfo.input_components = grey ? 1 : cmyk ? 4 : 3;
  cinfo.in_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
  // The defaults depend on the input colour space and overwrite the other settings, so the choices
  // for each kind have to come after this call.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  if (kind == JpegKind::kProgressive) jpeg_simple_progression(&cinfo);
  if (kind == JpegKind::kArithmetic) cinfo.arith_code = TRUE;
  // An interval of 1 puts a restart marker after every coded block group.
  if (kind == JpegKind::kRestartMarkers) cinfo.restart_interval = 1;
  // The default samples luminance twice as densely as chroma in both directions; factors of 1 give
  // all components the same resolution.
  if (kind == JpegKind::kFullChroma) cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
  if (kind == JpegKind::kMarkers) cinfo.optimize_coding = TRUE;
  jpeg_start_compress(&cinfo, TRUE);
  // Extra markers are accepted only between the start of compression and the first row.
  if (kind == JpegKind::kMarkers) {
    static const char exif[] = "Exif\0\0II*\0\x08\0\0\0\0\0";
    // The Exif data is a little-endian TIFF header pointing to offset 8, where a directory with
    // zero entries stands. Subtracting 1 leaves out the literal's own terminator.
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif), sizeof exif - 1);
    jpeg_write_marker(&cinfo, JPEG_COM, reinterpret_cast<const JOCTET*>("Kvarel"), 6);
  }
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * cinfo.input_components);
  for (int x = 0; x < width; ++x) {
    const bool red = x < width / 2;
    JSAMPLE* pixel = row.data() + static_cast<std::size_t>(x) * cinfo.input_components;
    if (grey) {
      // These are the luminances of pure red and blue: 0.299 and 0.114 times 255.
      pixel[0] = red ? 76 : 29;
    } else if (cmyk) {
      // Inverted, as Adobe writes it: 255 is no ink.
      const JSAMPLE inverted[2][4] = {{255, 0, 0, 255}, {0, 0, 255, 255}};
      std::copy(inverted[red ? 0 : 1], inverted[red ? 0 : 1] + 4, pixel);
    } else {
      pixel[0] = red ? 255 : 0;
      pixel[1] = 0;
      pixel[2] = red ? 0 : 255;
    }
  }
  // jpeg_write_scanlines advances next_scanline, which ends the loop; the same row is sent each
  // time.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::free(data);
  return bytes;
}

std::string ManyScansJpegBytes(int width, int height, int scans) {
  const std::string jpeg = JpegBytes(width, height, JpegKind::kProgressive);
  // Scan data stuffs every 0xFF, so FF DA starts a scan and nothing else; the
  // last scan runs up to the closing EOI.
  const std::size_t end = jpeg.size() - 2;
  const std::size_t lastScan = jpeg.rfind("\xFF\xDA", end);
  if (lastScan == std::string::npos) throw std::runtime_error("no scan in the progressive JPEG");
  int written = 0;
  // Counts the scans already there, so that only the difference is added: with 10 present and 12
  // asked for, two copies of the last scan follow. If there are enough already, the file stays as
  // it is.
  for (std::size_t at = jpeg.find("\xFF\xDA"); at != std::string::npos; at = jpeg.find("\xFF\xDA", at + 2)) {
    ++written;
  }
  std::string bytes = jpeg.substr(0, end);
  const std::string repeat = jpeg.substr(lastScan, end - lastScan);
  for (; written < scans; ++written) bytes += repeat;
  return bytes + jpeg.substr(end);
}

namespace {

// The half-red, half-blue drawing, then whatever more.
LittleEndian WmfHalves(unsigned w, unsigned h) {
  LittleEndian records;
  // Creation records name no index; each object takes the lowest free slot. The pen is therefore 0
  // and the brushes 1 and 2, the numbers SELECTOBJECT uses below, and an object created afterwards
  // gets 3.
  WmfRecord(records, 0x020B, {0, 0});                // SETWINDOWORG y, x
  WmfRecord(records, 0x020C, {h, w});                // SETWINDOWEXT y, x
  WmfRecord(records, 0x02FA, {5, 0, 0, 0, 0});       // CREATEPENINDIRECT: no pen
  WmfRecord(records, 0x012D, {0});                   // SELECTOBJECT
  // The colour is split into two words, low word first: red gives 0x00FF and 0, blue 0 and 0x00FF.
  WmfRecord(records, 0x02FC, {0, kRed & 0xFFFF, kRed >> 16, 0});  // CREATEBRUSHINDIRECT
  WmfRecord(records, 0x012D, {1});
  WmfRecord(records, 0x041B, {h, w / 2, 0, 0});      // RECTANGLE bottom, right, top, left
  WmfRecord(records, 0x02FC, {0, kBlue & 0xFFFF, kBlue >> 16, 0});
  WmfRecord(records, 0x012D, {2});
  WmfRecord(records, 0x041B, {h, w, 0, w / 2});
  return records;
}

// Takes the records by value, so the end record is added to a copy. The caller gives the number of
// object slots and a size in words that covers the longest record.
std::string WmfFile(unsigned w, unsigned h, LittleEndian records, unsigned objects, std::uint32_t longest) {
  WmfRecord(records, 0x0000, {});                    // EOF
  LittleEndian file;
  // The placeable header: its key as two words, a handle, left, top, right, bottom, units per inch
  // and a reserved pair. At 96 units per inch a width of 96 is one inch. The checksum is the XOR
  // of these ten words.
  const unsigned placeable[] = {0xCDD7, 0x9AC6, 0, 0, 0, w, h, 96, 0, 0};
  unsigned checksum = 0;
  for (unsigned word : placeable) {
    file.U16(word);
    checksum ^= word;
  }
  file.U16(checksum);
  // The size covers the 18-byte standard header and the records, but not the placeable header in
  // front.
  const auto words = static_cast<std::uint32_t>((18 + records.Bytes().size()) / 2);
  file.Words({1, 9, 0x0300});
  file.U32(words);
  file.U16(objects);
  file.U32(longest);  // longest record, in words
  file.U16(0);
  return file.Bytes() + records.Bytes();
}

// Bytes padded to whole words, as WMF strings are stored.
void WmfString(LittleEndian& out, const std::string& bytes) {
  out.Raw(bytes);
  if (bytes.size() % 2 != 0) out.Raw(std::string(1, '\0'));
}

// CREATEFONTINDIRECT: Arial of the given height in the character set given.
void WmfFont(LittleEndian& records, int height, int charset) {
  LittleEndian font;
  // A negative height asks for the character height rather than the cell height; as a 16-bit word,
  // -20 is 0xFFEC. The last number, 700, is bold weight.
  font.Words({static_cast<unsigned>(-height) & 0xFFFF, 0, 0, 0, 700});
  font.Raw(std::string{0, 0, 0, static_cast<char>(charset), 0, 0, 0, 0});
  std::string face = "Arial";
  // The face name fills a fixed field of 32 bytes, which makes the whole record 28 words long.
  face.resize(32, '\0');
  font.Raw(face);
  records.U32(static_cast<std::uint32_t>(3 + font.Bytes().size() / 2));
  records.U16(0x02FB);
  records.Raw(font.Bytes());
}

}  // namespace

std::string WmfBytes(int width, int height) {
  const auto w = static_cast<unsigned>(width);
  const auto h = static_cast<unsigned>(height);
  // Three slots hold the pen and two brushes, and the pen record is the longest with 3 + 5 words.
  return WmfFile(w, h, WmfHalves(w, h), 3, 8);
}

std::string WmfWithText(int width, int height, const std::string& text, int charset) {
  const auto w = static_cast<unsigned>(width);
  const auto h = static_cast<unsigned>(height);
  LittleEndian records = WmfHalves(w, h);
  WmfFont(records, height / 2, charset);
  WmfRecord(records, 0x012D, {3});
  WmfRecord(records, 0x0209, {0, 0});                // SETTEXTCOLOR black
  WmfRecord(records, 0x0102, {1});                   // SETBKMODE transparent
  LittleEndian textOut;
  // The stored length is that of the text itself, without the byte WmfString may add for padding.
  textOut.U16(static_cast<unsigned>(text.size()));
  WmfString(textOut, text);
  textOut.Words({h / 4, w / 8});                     // y, x of the text box's top left
  records.U32(static_cast<std::uint32_t>(3 + textOut.Bytes().size() / 2));
  records.U16(0x0521);                               // TEXTOUT
  records.Raw(textOut.Bytes());
  // The extra 32 keeps the number above the 28-word font record, even for an empty text.
  return WmfFile(w, h, records, 4, static_cast<std::uint32_t>(3 + textOut.Bytes().size() / 2 + 32));
}

std::string WmfWithRectangles(int width, int height, int count) {
  const auto w = static_cast<unsigned>(width);
  const auto h = static_cast<unsigned>(height);
  LittleEndian records = WmfHalves(w, h);
  for (int i = 0; i < count; ++i) {
    // The unit rectangles go row by row and start again at the top after w * h of them: with w =
    // 4, number 5 lies at x 1, y 1. Both dimensions must be above zero, as they are divisors.
    const unsigned x = static_cast<unsigned>(i) % w;
    const unsigned y = static_cast<unsigned>(i) / w % h;
    WmfRecord(records, 0x041B, {y + 1, x + 1, y, x});
  }
  return WmfFile(w, h, records, 3, 8);
}

std::string WmfWithPolygonAndBitmap(int width, int height) {
  const auto w = static_cast<unsigned>(width);
  const auto h = static_cast<unsigned>(height);
  LittleEndian records = WmfHalves(w, h);
  // Unlike the parameters of most records, the points are in x, y order. The brush still selected
  // is the blue one.
  WmfRecord(records, 0x0324, {3, 0, h, w / 2, 0, w, h});  // POLYGON of three points
  // DIBSTRETCHBLT of a 2 x 2 bitmap of 24 bits over the top-left quarter.
  LittleEndian blt;
  blt.U32(0x00CC0020);                               // SRCCOPY
  blt.Words({2, 2, 0, 0, h / 2, w / 2, 0, 0});       // source h, w, y, x; destination h, w, y, x
  blt.Dwords({40, 2, 2});
  blt.Words({1, 24});
  // The 16 is the size of the pixel data: two rows of 6 bytes, each padded to 8.
  blt.Dwords({0, 16, 0, 0, 0, 0});
  blt.Raw(std::string("\x00\xFF\x00\x00\xFF\x00\x00\x00\x00\xFF\x00\x00\xFF\x00\x00\x00", 16));
  records.U32(static_cast<std::uint32_t>(3 + blt.Bytes().size() / 2));
  records.U16(0x0B41);
  records.Raw(blt.Bytes());
  return WmfFile(w, h, records, 3, static_cast<std::uint32_t>(3 + blt.Bytes().size() / 2));
}

namespace {

// Each record starts with its type and its size in bytes. Created objects carry explicit indexes,
// starting at 1 because 0 stands for the metafile itself; stock objects are marked by the high
// bit. Rectangles are left, top, right, bottom, not reversed as in WMF.
LittleEndian EmfHalves(std::uint32_t w, std::uint32_t h) {
  constexpr std::uint32_t kNullPen = 0x80000008;
  LittleEndian records;
  records.Dwords({37, 12, kNullPen});                   // SELECTOBJECT a stock object
  records.Dwords({39, 24, 1, 0, kRed, 0});              // CREATEBRUSHINDIRECT
  records.Dwords({37, 12, 1});
  records.Dwords({43, 24, 0, 0, w / 2, h});             // RECTANGLE
  records.Dwords({39, 24, 2, 0, kBlue, 0});
  records.Dwords({37, 12, 2});
  records.Dwords({43, 24, w / 2, 0, w, h});
  return records;
}

std::string EmfFile(std::uint32_t w, std::uint32_t h, LittleEndian records, unsigned handles) {
  // The last field of the end record repeats the record's size.
  records.Dwords({14, 20, 0, 16, 20});                  // EOF
  constexpr std::uint32_t kHeaderBytes = 108;
  const auto total = static_cast<std::uint32_t>(kHeaderBytes + records.Bytes().size());
  LittleEndian file;
  file.Dwords({1, kHeaderBytes});
  file.Dwords({0, 0, w - 1, h - 1});                    // bounds, in pixels, both edges included
  // At 96 pixels per inch, 96 pixels give 2540 hundredths of a millimetre. The reference device
  // below has nearly the same resolution.
  file.Dwords({0, 0, w * 2540 / 96, h * 2540 / 96});    // frame, in 0.01 mm
  file.Dwords({0x464D4520, 0x10000, total, 9});
  file.Words({handles, 0});
  file.Dwords({0, 0, 0});                                // description, palette
  file.Dwords({1024, 768, 270, 203});                    // reference device: pixels, millimetres
  file.Dwords({0, 0, 0, 270000, 203000});
  return file.Bytes() + records.Bytes();
}

// Unlike in WMF, the size is in bytes and includes the 8 bytes of type and size. The body must
// already be padded to a multiple of four bytes.
void EmfRecord(LittleEndian& records, std::uint32_t type, const LittleEndian& body) {
  records.Dwords({type, static_cast<std::uint32_t>(8 + body.Bytes().size())});
  records.Raw(body.Bytes());
}

}  // namespace

std::string EmfBytes(int width, int height) {
  const auto w = static_cast<std::uint32_t>(width);
  const auto h = static_cast<std::uint32_t>(height);
  // The handle count includes the reserved index 0, so two brushes need 3.
  return EmfFile(w, h, EmfHalves(w, h), 3);
}

std::string EmfWithText(int width, int height, const std::u16string& text) {
  const auto w = static_cast<std::uint32_t>(width);
  const auto h = static_cast<std::uint32_t>(height);
  LittleEndian records = EmfHalves(w, h);
  LittleEndian font;                                    // EXTCREATEFONTINDIRECTW, LOGFONTW
  font.Dwords({3, static_cast<std::uint32_t>(-(height / 2)), 0, 0, 0, 700});
  font.Raw(std::string{0, 0, 0, 1, 0, 0, 0, 0});
  std::u16string face = u"Arial";
  face.resize(32, u'\0');
  for (const char16_t c : face) font.U16(c);
  EmfRecord(records, 82, font);
  records.Dwords({37, 12, 3});                          // SELECTOBJECT
  records.Dwords({24, 12, 0});                          // SETTEXTCOLOR black
  records.Dwords({18, 12, 1});                          // SETBKMODE transparent
  const auto chars = static_cast<std::uint32_t>(text.size());
  // Offsets count from the start of the record: 8 bytes of type and size, then 20, 8 and 40 bytes
  // of fields make 76.
  const std::uint32_t stringAt = 76;
  // The advances follow the padded string: 3 characters take 6 bytes, padded to 8, so they start
  // at 84.
  const std::uint32_t dxAt = stringAt + (chars * 2 + 3) / 4 * 4;
  LittleEndian out;                                     // EXTTEXTOUTW
  out.Dwords({0, 0, w - 1, h - 1, 1});                  // bounds, graphics mode
  out.Dwords({0, 0});                                   // scales (floats of 0)
  out.Dwords({w / 8, h / 4, chars, stringAt, 0, 0, 0, w, h, dxAt});
  for (const char16_t c : text) out.U16(c);
  if (chars % 2 != 0) out.U16(0);
  // One advance width is needed for each character.
  for (std::uint32_t i = 0; i < chars; ++i) out.U32(static_cast<std::uint32_t>(height / 3));
  EmfRecord(records, 84, out);
  return EmfFile(w, h, records, 4);
}

std::string EmfWithPathAndBitmap(int width, int height) {
  const auto w = static_cast<std::uint32_t>(width);
  const auto h = static_cast<std::uint32_t>(height);
  LittleEndian records = EmfHalves(w, h);
  // The lines between BEGINPATH and ENDPATH are only collected; FILLPATH then paints the triangle
  // with the blue brush still selected.
  records.Dwords({59, 8});                              // BEGINPATH
  records.Dwords({27, 16, 0, h});                       // MOVETOEX
  records.Dwords({54, 16, w / 2, 0});                   // LINETO
  records.Dwords({54, 16, w, h});
  records.Dwords({61, 8});                              // CLOSEFIGURE
  records.Dwords({60, 8});                              // ENDPATH
  records.Dwords({62, 24, 0, 0, w - 1, h - 1});         // FILLPATH
  LittleEndian blt;                                     // STRETCHDIBITS of a 2 x 2 bitmap of 24 bits
  // The bitmap header follows 8 + 16 + 24 + 32 bytes of record fields, and the pixels follow its
  // 40 bytes.
  const std::uint32_t infoAt = 80;
  const std::uint32_t bitsAt = infoAt + 40;
  blt.Dwords({0, 0, w / 2, h / 2});                     // bounds
  blt.Dwords({0, 0, 0, 0, 2, 2});                       // destination x, y; source x, y, width, height
  blt.Dwords({infoAt, 40, bitsAt, 16, 0, 0x00CC0020, w / 2, h / 2});
  blt.Dwords({40, 2, 2});
  blt.Words({1, 24});
  blt.Dwords({0, 16, 0, 0, 0, 0});
  blt.Raw(std::string("\x00\xFF\x00\x00\xFF\x00\x00\x00\x00\xFF\x00\x00\xFF\x00\x00\x00", 16));
  EmfRecord(records, 81, blt);
  return EmfFile(w, h, records, 3);
}

// The header states the full size, but the pixel data is just the end-of-bitmap code. The file is
// thus 64 bytes long for any claimed size: 14, 40, 8 for the palette and 2.
std::string RunLengthBitmapClaiming(int width, int height, int compression, bool topDown) {
  const BmpLayout layout{40, compression == 1 ? 8 : 4, compression, topDown};
  const std::string endOfBitmap("\0\1", 2);
  const std::string info = BitmapInfo(width, height, layout, endOfBitmap.size());
  LittleEndian file;
  file.U8('B');
  file.U8('M');
  file.Dwords({static_cast<std::uint32_t>(14 + info.size() + endOfBitmap.size()), 0,
               static_cast<std::uint32_t>(14 + info.size())});
  return file.Bytes() + info + endOfBitmap;
}

// The rows stored are complete and of the stated width; only their number, rowsHeld, can differ
// from the height in the header.
std::string BitmapClaimingRows(int width, int height, int rowsHeld, const BmpLayout& layout) {
  const std::string pixels = BitmapPixels(width, rowsHeld, layout);
  const std::string info = BitmapInfo(width, height, layout, pixels.size());
  LittleEndian file;
  file.U8('B');
  file.U8('M');
  file.Dwords({static_cast<std::uint32_t>(14 + info.size() + pixels.size()), 0,
               static_cast<std::uint32_t>(14 + info.size())});
  return file.Bytes() + info + pixels;
}

std::string JpegClaiming(int width, int height, JpegKind kind) {
  std::string bytes = JpegBytes(64, 64, kind);
  // Segments from the start of image on, up to the first frame header (SOF0 to SOF15
  // but DHT, JPG and DAC): precision, then height and width, big-endian.
  for (std::size_t at = 2; at + 9 <= bytes.size();) {
    const auto marker = static_cast<unsigned char>(bytes[at + 1]);
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      // Each dimension has two bytes, high byte first: 40000 is stored as 9C 40. Larger values
      // than 65535 lose their upper bits.
      bytes[at + 5] = static_cast<char>(height >> 8);
      bytes[at + 6] = static_cast<char>(height & 0xFF);
      bytes[at + 7] = static_cast<char>(width >> 8);
      bytes[at + 8] = static_cast<char>(width & 0xFF);
      return bytes;
    }
    // The segment length counts its own two bytes but not the marker's two, hence the added 2.
    at += 2 + (static_cast<unsigned char>(bytes[at + 2]) << 8 | static_cast<unsigned char>(bytes[at + 3]));
  }
  throw std::runtime_error("no frame header in the JPEG");
}

std::string IcoClaiming(int width, int height) {
  std::string bytes = IcoBytes(8, 8, {40, 32});
  // The bitmap's header follows the six-byte directory and its 16-byte entry;
  // its height counts the mask too.
  LittleEndian size;
  size.Dwords({static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height) * 2});
  // Skips the directory, its entry and the header's size field, then overwrites width and height.
  // The directory entry keeps saying 8 x 8.
  bytes.replace(22 + 4, 8, size.Bytes());
  return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this one check covers opening and
  // writing.
  if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace pictures_testing
