/*
 * Builds small picture files in memory, for the most part red on the left and blue on the right,
 * so that a test can check a decoder by two pixels. Bitmaps and icons are drawn as a QImage and
 * saved by Qt, JPEGs are compressed by libjpeg, and metafiles are assembled record by record in a
 * little-endian buffer. A metafile starts from the two halves, takes any further records, and only
 * then gets its end record and header, since the header's sizes depend on the finished records.
 * Later records rely on the object numbers and selections that the halves leave behind.
 */
#include "picture_samples.h"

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

class LittleEndian {
 public:
  // Only the low 16 bits are kept, low byte first: 0x1234 is stored as 34 12. Larger values lose
  // their upper part without notice.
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
  // Appends the bytes unchanged, zeros included, and adds no padding; callers align the data
  // themselves.
  void Raw(const std::string& bytes) { bytes_ += bytes; }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// With an odd width the blue half gets the extra column: of 33 columns, 0 to 15 are red and 16 to
// 32 blue.
QImage HalfRedHalfBlue(int width, int height, QImage::Format format) {
  QImage image(width, height, format);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.setPixel(x, y, x < width / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
  }
  return image;
}

std::string SavedByQt(const QImage& image, const char* format) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  // Saving fails when Qt has no writer for the format, as when the plugin for icons is not
  // installed. Throwing keeps an empty sample from reaching a test.
  if (!image.save(&buffer, format)) throw std::runtime_error(std::string("Qt cannot write ") + format);
  return data.toStdString();
}

// One WMF record: its size in words, its function, its parameters.
void WmfRecord(LittleEndian& out, unsigned function, std::initializer_list<unsigned> words) {
  // The three extra words are the size itself, which takes two, and the function number. A
  // rectangle with four parameters is therefore 7 words long.
  out.U32(static_cast<std::uint32_t>(3 + words.size()));
  out.U16(function);
  out.Words(words);
}

}  // namespace

std::string BmpBytes(int width, int height) {
  return SavedByQt(HalfRedHalfBlue(width, height, QImage::Format_RGB32), "BMP");
}

std::string IcoBytes(int width, int height) {
  // qRgb sets alpha to 255, so the icon is fully opaque.
  return SavedByQt(HalfRedHalfBlue(width, height, QImage::Format_ARGB32), "ICO");
}

std::string JpegBytes(int width, int height, JpegKind kind) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  // The standard handler ends the process on a fatal error, which is why the calls below have no
  // results to check.
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* data = nullptr;
  unsigned long size = 0;
  // A null pointer and a zero size make libjpeg allocate the buffer and enlarge it as needed; the
  // caller then has to free it.
  jpeg_mem_dest(&cinfo, &data, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  const bool grey = kind == JpegKind::kGrey;
  const bool cmyk = kind == JpegKind::kCmyk;
  cinfo.input_components = grey ? 1 : cmyk ? 4 : 3;
  cinfo.in_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
  // Needs the input colour space set above, and resets the other settings, so quality and
  // progression have to follow it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  if (kind == JpegKind::kProgressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  // All rows of the picture are alike, so one is prepared and written again for each line.
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * cinfo.input_components);
  for (int x = 0; x < width; ++x) {
    const bool red = x < width / 2;
    JSAMPLE* pixel = row.data() + static_cast<std::size_t>(x) * cinfo.input_components;
    if (grey) {
      // The brightness of pure red and pure blue, matching what a colour JPEG would give when
      // turned grey.
      pixel[0] = red ? 76 : 29;
    } else if (cmyk) {
      // Inverted, as Adobe writes it: 255 is no ink.
      const JSAMPLE inverted[2][4] = {{255, 0, 0, 255}, {0, 0, 255, 255}};
      // Red is made of full magenta and yellow, blue of full cyan and magenta. Full ink is 0 here,
      // and the last value, 255, means no black.
      std::copy(inverted[red ? 0 : 1], inverted[red ? 0 : 1] + 4, pixel);
    } else {
      pixel[0] = red ? 255 : 0;
      pixel[1] = 0;
      pixel[2] = red ? 0 : 255;
    }
  }
  // The library advances next_scanline with each line it accepts, which is what ends the loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // Copied only after compression has finished, when the pointer and size are final. Destroying
  // the compressor does not free this buffer, so free follows the copy.
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::free(data);
  return bytes;
}

namespace {

// The half-red, half-blue drawing, then whatever more.
LittleEndian WmfHalves(unsigned w, unsigned h) {
  // Objects have no number in their own record: each takes the lowest free slot. The pen becomes
  // 0, the red brush 1 and the blue brush 2, and an object created afterwards gets 3. WMF calls
  // store their parameters in reverse, hence y before x.
  LittleEndian records;
  WmfRecord(records, 0x020B, {0, 0});                // SETWINDOWORG y, x
  WmfRecord(records, 0x020C, {h, w});                // SETWINDOWEXT y, x
  // Style 5 is the null pen; without it the default black pen would outline both rectangles.
  WmfRecord(records, 0x02FA, {5, 0, 0, 0, 0});       // CREATEPENINDIRECT: no pen
  WmfRecord(records, 0x012D, {0});                   // SELECTOBJECT
  // The colour is split into two words, the low one first: blue, 0xFF0000, is stored as 0x0000 and
  // 0x00FF.
  WmfRecord(records, 0x02FC, {0, kRed & 0xFFFF, kRed >> 16, 0});  // CREATEBRUSHINDIRECT
  WmfRecord(records, 0x012D, {1});
  WmfRecord(records, 0x041B, {h, w / 2, 0, 0});      // RECTANGLE bottom, right, top, left
  WmfRecord(records, 0x02FC, {0, kBlue & 0xFFFF, kBlue >> 16, 0});
  WmfRecord(records, 0x012D, {2});
  WmfRecord(records, 0x041B, {h, w, 0, w / 2});
  return records;
}

std::string WmfFile(unsigned w, unsigned h, LittleEndian records, unsigned objects, std::uint32_t longest) {
  // The records were passed by value, so the end record goes into a copy and the caller's buffer
  // stays open for more.
  WmfRecord(records, 0x0000, {});                    // EOF
  LittleEndian file;
  // The placeable header: its key in two words, a handle, the bounds, and 96 units to the inch,
  // which makes one unit one pixel at 96 dpi.
  const unsigned placeable[] = {0xCDD7, 0x9AC6, 0, 0, 0, w, h, 96, 0, 0};
  unsigned checksum = 0;
  for (unsigned word : placeable) {
    file.U16(word);
    // The checksum is the exclusive or of the ten words before it.
    checksum ^= word;
  }
  file.U16(checksum);
  // Counts the 18-byte header and the records, end record included, but not the placeable header.
  // The plain halves have 122 bytes of records, which gives 70 words.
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
  // A negative height asks for the height of the characters rather than of the whole cell. Masking
  // leaves its 16-bit two's complement: -20 becomes 0xFFEC.
  font.Words({static_cast<unsigned>(-height) & 0xFFFF, 0, 0, 0, 700});
  font.Raw(std::string{0, 0, 0, static_cast<char>(charset), 0, 0, 0, 0});
  std::string face = "Arial";
  // The name field has a fixed length of 32 bytes, filled up with zeros.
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
  // Three objects are the pen and two brushes; the longest record is the pen's, 3 + 5 = 8 words.
  return WmfFile(w, h, WmfHalves(w, h), 3, 8);
}

std::string WmfWithText(int width, int height, const std::string& text, int charset) {
  const auto w = static_cast<unsigned>(width);
  const auto h = static_cast<unsigned>(height);
  LittleEndian records = WmfHalves(w, h);
  WmfFont(records, height / 2, charset);
  // Slot 3 is the font, created after the three objects of the halves.
  WmfRecord(records, 0x012D, {3});
  WmfRecord(records, 0x0209, {0, 0});                // SETTEXTCOLOR black
  WmfRecord(records, 0x0102, {1});                   // SETBKMODE transparent
  LittleEndian textOut;
  // The length before padding, so a reader does not take the filler byte for a character.
  textOut.U16(static_cast<unsigned>(text.size()));
  WmfString(textOut, text);
  textOut.Words({h / 4, w / 8});                     // y, x of the text box's top left
  records.U32(static_cast<std::uint32_t>(3 + textOut.Bytes().size() / 2));
  records.U16(0x0521);                               // TEXTOUT
  records.Raw(textOut.Bytes());
  // The font record takes 28 words, so adding 32 to the text record's length gives a bound that
  // covers both, however short the text is.
  return WmfFile(w, h, records, 4, static_cast<std::uint32_t>(3 + textOut.Bytes().size() / 2 + 32));
}

std::string WmfWithRectangles(int width, int height, int count) {
  const auto w = static_cast<unsigned>(width);
  const auto h = static_cast<unsigned>(height);
  LittleEndian records = WmfHalves(w, h);
  for (int i = 0; i < count; ++i) {
    // The squares fill the picture row by row and start over at the top once it is full. With a
    // width of 10, number 23 lands at x 3, y 2. Width and height must not be zero, because both
    // are divisors.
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
  // Points are stored x before y, unlike the parameters of the other calls: (0, h), (w / 2, 0) and
  // (w, h).
  WmfRecord(records, 0x0324, {3, 0, h, w / 2, 0, w, h});  // POLYGON of three points
  // DIBSTRETCHBLT of a 2 x 2 bitmap of 24 bits over the top-left quarter.
  LittleEndian blt;
  blt.U32(0x00CC0020);                               // SRCCOPY
  blt.Words({2, 2, 0, 0, h / 2, w / 2, 0, 0});       // source h, w, y, x; destination h, w, y, x
  blt.Dwords({40, 2, 2});
  blt.Words({1, 24});
  blt.Dwords({0, 16, 0, 0, 0, 0});
  // Each row of two pixels takes 6 bytes and is padded to 8, so two rows make 16. The length is
  // given because the data contains zero bytes.
  blt.Raw(std::string("\x00\xFF\x00\x00\xFF\x00\x00\x00\x00\xFF\x00\x00\xFF\x00\x00\x00", 16));
  records.U32(static_cast<std::uint32_t>(3 + blt.Bytes().size() / 2));
  records.U16(0x0B41);
  records.Raw(blt.Bytes());
  // Here the bitmap record is the longest: 76 bytes are 38 words, plus 3.
  return WmfFile(w, h, records, 3, static_cast<std::uint32_t>(3 + blt.Bytes().size() / 2));
}

namespace {

// Each EMF record begins with its type and its size in bytes, these two numbers included. Unlike
// in WMF, a record that creates an object names its handle: 1 is red and 2 is blue, as 0 is
// reserved for the metafile itself. Edges run left, top, right, bottom.
LittleEndian EmfHalves(std::uint32_t w, std::uint32_t h) {
  // The high bit marks an object built into the system, which needs no creating and no handle of
  // the file's own.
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
  // The end record repeats its size, 20, as its last number, so that a reader can find its start
  // from the end of the file.
  records.Dwords({14, 20, 0, 16, 20});                  // EOF
  constexpr std::uint32_t kHeaderBytes = 108;
  const auto total = static_cast<std::uint32_t>(kHeaderBytes + records.Bytes().size());
  LittleEndian file;
  file.Dwords({1, kHeaderBytes});
  file.Dwords({0, 0, w - 1, h - 1});                    // bounds, in pixels, both edges included
  // An inch is 2540 hundredths of a millimetre, so at 96 dpi a width of 120 pixels gives 3175.
  file.Dwords({0, 0, w * 2540 / 96, h * 2540 / 96});    // frame, in 0.01 mm
  file.Dwords({0x464D4520, 0x10000, total, 9});
  file.Words({handles, 0});
  file.Dwords({0, 0, 0});                                // description, palette
  file.Dwords({1024, 768, 270, 203});                    // reference device: pixels, millimetres
  file.Dwords({0, 0, 0, 270000, 203000});
  return file.Bytes() + records.Bytes();
}

void EmfRecord(LittleEndian& records, std::uint32_t type, const LittleEndian& body) {
  // The size includes the 8 bytes of type and size. The body must already be a multiple of four
  // bytes long, since nothing is padded here.
  records.Dwords({type, static_cast<std::uint32_t>(8 + body.Bytes().size())});
  records.Raw(body.Bytes());
}

}  // namespace

std::string EmfBytes(int width, int height) {
  const auto w = static_cast<std::uint32_t>(width);
  const auto h = static_cast<std::uint32_t>(height);
  // The handle count includes the reserved handle 0 beside the two brushes.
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
  // Offsets count from the start of the record: 8 bytes of type and size, then 17 numbers of four
  // bytes, make 76.
  const std::uint32_t stringAt = 76;
  // The spacing array must start on a multiple of four. Three characters take 6 bytes, rounded up
  // to 8, so it starts at 84.
  const std::uint32_t dxAt = stringAt + (chars * 2 + 3) / 4 * 4;
  LittleEndian out;                                     // EXTTEXTOUTW
  out.Dwords({0, 0, w - 1, h - 1, 1});                  // bounds, graphics mode
  out.Dwords({0, 0});                                   // scales (floats of 0)
  out.Dwords({w / 8, h / 4, chars, stringAt, 0, 0, 0, w, h, dxAt});
  for (const char16_t c : text) out.U16(c);
  // Has to match the rounding in dxAt, or the spacing values would not lie where the record says.
  if (chars % 2 != 0) out.U16(0);
  // One advance for each character, a third of the picture's height, so the spacing does not
  // depend on the font's own widths.
  for (std::uint32_t i = 0; i < chars; ++i) out.U32(static_cast<std::uint32_t>(height / 3));
  EmfRecord(records, 84, out);
  return EmfFile(w, h, records, 4);
}

std::string EmfWithPathAndBitmap(int width, int height) {
  const auto w = static_cast<std::uint32_t>(width);
  const auto h = static_cast<std::uint32_t>(height);
  LittleEndian records = EmfHalves(w, h);
  records.Dwords({59, 8});                              // BEGINPATH
  records.Dwords({27, 16, 0, h});                       // MOVETOEX
  records.Dwords({54, 16, w / 2, 0});                   // LINETO
  records.Dwords({54, 16, w, h});
  records.Dwords({61, 8});                              // CLOSEFIGURE
  records.Dwords({60, 8});                              // ENDPATH
  // Fills the finished path with the brush still selected, the blue one; the path must be ended
  // before it can be filled.
  records.Dwords({62, 24, 0, 0, w - 1, h - 1});         // FILLPATH
  LittleEndian blt;                                     // STRETCHDIBITS of a 2 x 2 bitmap of 24 bits
  // The bitmap's header follows 8 bytes of type and size and 18 numbers, so it starts at 80. The
  // pixels come 40 bytes later, at 120.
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

void WriteFile(const std::string& path, const std::string& bytes) {
  // Replaces an existing file, but the folder must be there already. Binary mode keeps the bytes
  // from being translated.
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open marks the stream as failed too, so this one check covers both opening and
  // writing.
  if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace pictures_testing
