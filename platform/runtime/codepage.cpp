/*
 * Converts text between Windows-1251 and UTF-8, folds letter case and recognises UTF-8. The
 * functions that read UTF-8 step through it with DecodeUtf8 and differ in what they do with an
 * invalid byte: Utf8ToAnsi replaces it, FoldCase keeps it and LooksLikeUtf8 gives up. One table
 * serves both directions, by index from a byte and by search from a code point.
 */
#include "platform/runtime/codepage.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

// Unicode code points of the bytes 0x80 to 0xFF; 0 where the code page has no character.
constexpr std::array<std::uint16_t, 128> kUpper = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Decodes one UTF-8 sequence at text[i]; returns its length, 0 when it is not valid.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, std::uint32_t& cp) {
  // Through unsigned char, because a plain char may be negative for bytes from 0x80 up and would
  // fail the range tests below.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length;
  if (lead < 0x80) { cp = lead; return 1; }
  // C0 and C1 are left out because they could only begin an overlong form of an ASCII character;
  // leads above F4 would pass 0x10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) { length = 2; cp = lead & 0x1F; }
  else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; cp = lead & 0x0F; }
  else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; cp = lead & 0x07; }
  else return 0;
  // A sequence cut off by the end of the text is invalid, and the loop below must not read past
  // it.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: D0 96 gives 0x10, then 0x10 << 6 | 0x16 = 0x416. After
    // a failure cp may hold a partial value, so callers look at the length first.
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Rejects values that a shorter sequence could have held, such as E0 80 80 for 0, and four-byte
  // values beyond Unicode's last code point.
  if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
  return length;
}

}  // namespace

// The inverse of DecodeUtf8: 0x416 is below 0x800 and becomes D0 96. The value is not checked
// here, so the caller must keep it within 0x10FFFF.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string AnsiToUtf8(std::string_view windows1251) {
  std::string out;
  out.reserve(windows1251.size() * 2);
  for (char c : windows1251) {
    const auto b = static_cast<unsigned char>(c);
    // Byte 0xC6 takes entry 0x46, which is 0x0416. A byte with no character becomes U+FFFD, so the
    // loss stays visible.
    if (b < 0x80) out += c;
    else AppendUtf8(out, kUpper[b - 0x80] != 0 ? kUpper[b - 0x80] : 0xFFFD);
  }
  return out;
}

std::string Utf8ToAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    std::uint32_t cp = 0;
    const std::size_t length = DecodeUtf8(utf8, i, cp);
    if (length == 0) {
      out += '?';
      // Moves on by one byte only, so that a valid character right after a broken one is still
      // found; a sequence cut to two bytes therefore gives two question marks.
      ++i;
      continue;
    }
    i += length;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    char mapped = '?';
    // Code points below 0x80 have been dealt with above, so cp is never 0 here and cannot match
    // the table's empty entry.
    for (std::size_t k = 0; k < kUpper.size(); ++k)
      if (kUpper[k] == cp) mapped = static_cast<char>(0x80 + k);
    out += mapped;
  }
  return out;
}

std::string FoldCase(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    std::uint32_t cp = 0;
    const std::size_t length = DecodeUtf8(utf8, i, cp);
    if (length == 0) {
      // Invalid bytes are kept as they are, so names that differ only in them still compare as
      // different.
      out += utf8[i++];
      continue;
    }
    i += length;
    // 0xD7 is the multiplication sign, which sits among the Latin-1 capitals but has no lower
    // case. The Cyrillic capitals at 0x400 to 0x40F lie 0x50 below their small letters, not 0x20:
    // 0x401 becomes 0x451.
    if ((cp >= 'A' && cp <= 'Z') || (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) || (cp >= 0x410 && cp <= 0x42F))
      cp += 0x20;
    else if (cp >= 0x400 && cp <= 0x40F)
      cp += 0x50;
    else if (cp == 0x490)
      cp = 0x491;
    AppendUtf8(out, cp);
  }
  return out;
}

bool LooksLikeUtf8(std::string_view bytes) {
  bool multiByte = false;
  for (std::size_t i = 0; i < bytes.size();) {
    std::uint32_t cp = 0;
    const std::size_t length = DecodeUtf8(bytes, i, cp);
    if (length == 0) return false;
    multiByte = multiByte || length > 1;
    i += length;
  }
  // Plain ASCII and empty text give false: they read the same in both encodings and so prove
  // nothing.
  return multiByte;
}

}  // namespace platform
