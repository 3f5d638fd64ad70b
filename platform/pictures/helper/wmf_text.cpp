#include "platform/pictures/helper/wmf_text.h"

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

struct CharsetCodePage {
  int charset;
  const char* codePage;
};

// A test machine's own code page is Windows-1251, so the default and OEM sets
// are read as a Russian Windows reads them.
constexpr CharsetCodePage kCodePages[] = {
    {0, "CP1252"},     // ANSI
    {1, "CP1251"},     // DEFAULT
    {2, "CP1252"},     // SYMBOL: no code page; kept as Latin-1 letters
    {77, "MACINTOSH"},  // MAC
    {128, "CP932"},    // SHIFTJIS
    {129, "CP949"},    // HANGUL
    {130, "JOHAB"},    // JOHAB
    {134, "CP936"},    // GB2312
    {136, "CP950"},    // CHINESEBIG5
    {161, "CP1253"},   // GREEK
    {162, "CP1254"},   // TURKISH
    {163, "CP1258"},   // VIETNAMESE
    {177, "CP1255"},   // HEBREW
    {178, "CP1256"},   // ARABIC
    {186, "CP1257"},   // BALTIC
    {204, "CP1251"},   // RUSSIAN
    {222, "CP874"},    // THAI
    {238, "CP1250"},   // EASTEUROPE
    {255, "CP866"},    // OEM
};

class Converter {
 public:
  explicit Converter(const char* codePage) : handle_(iconv_open("UTF-8", codePage)) {}
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() {
    if (valid()) iconv_close(handle_);
  }
  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // The whole text in UTF-8; what cannot be read becomes U+FFFD, a byte at a time.
  std::string operator()(std::string_view bytes) {
    std::string result;
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char buffer[256];
    while (inLeft > 0) {
      char* out = buffer;
      std::size_t outLeft = sizeof buffer;
      const std::size_t done = iconv(handle_, &in, &inLeft, &out, &outLeft);
      result.append(buffer, static_cast<std::size_t>(out - buffer));
      if (done != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
      result += kReplacement;
      ++in;
      --inLeft;
      iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    }
    return result;
  }

 private:
  iconv_t handle_;
};

void AppendEscaped(std::string& out, std::string_view utf8) {
  for (const char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // XML 1.0 has no place for control characters other than white space.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
          out += kReplacement;
        } else {
          out += c;
        }
    }
  }
}

// The iconv name of the Windows code page a font character set stands for.
const char* WmfCharsetCodePage(int charset) {
  for (const CharsetCodePage& entry : kCodePages) {
    if (entry.charset == charset) return entry.codePage;
  }
  return "CP1251";
}

}  // namespace

std::string WmfTextForSvg(std::string_view bytes, int charset) {
  Converter convert(WmfCharsetCodePage(charset));
  std::string utf8;
  if (convert.valid()) {
    utf8 = convert(bytes);
  } else {
    for (const char c : bytes) utf8 += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : kReplacement;
  }
  std::string escaped;
  AppendEscaped(escaped, utf8);
  return escaped;
}

}  // namespace platform
