#include <libwmf/api.h>
#include <libwmf/ipa.h>
#include <libwmf/macro.h>
#include <libwmf/svg.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/pictures/helper/metafile_svg.h"
#include "platform/pictures/helper/wmf_text.h"

namespace platform {
namespace {

struct ApiDeleter {
  void operator()(wmfAPI* api) const { wmf_api_destroy(api); }
};

int Word(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

int SignedWord(std::string_view bytes, std::size_t at) { return static_cast<std::int16_t>(Word(bytes, at)); }

// The placeable header's frame in libwmf's units (points from the frame's
// corner). libwmf's own box is the one around what is drawn, which would
// drop the picture's margins and could change its proportions.
bool PlaceableFrame(std::string_view bytes, wmfD_Rect& frame) {
  constexpr int kKeyLow = 0xCDD7;
  constexpr int kKeyHigh = 0x9AC6;
  if (bytes.size() < 22 || Word(bytes, 0) != kKeyLow || Word(bytes, 2) != kKeyHigh) return false;
  const int width = SignedWord(bytes, 10) - SignedWord(bytes, 6);
  const int height = SignedWord(bytes, 12) - SignedWord(bytes, 8);
  const int unitsPerInch = Word(bytes, 14);
  if (width <= 0 || height <= 0 || unitsPerInch == 0) return false;
  frame.TL = {0, 0};
  frame.BR = {static_cast<float>(width * 72.0 / unitsPerInch), static_cast<float>(height * 72.0 / unitsPerInch)};
  return true;
}

// libwmf's SVG device writes a text record's bytes into the SVG as they are:
// unescaped, so the text could add elements, and in the font's 8-bit code
// page, which no XML reader accepts. Each text reaches it converted instead.
void (*DeviceDrawText)(wmfAPI*, wmfDrawText_t*) = nullptr;

void DrawConvertedText(wmfAPI* api, wmfDrawText_t* text) {
  const wmfFont* font = text->dc ? WMF_DC_FONT(text->dc) : nullptr;
  const int charset = font ? WMF_FONT_CHARSET(font) : 1;
  std::string converted = WmfTextForSvg(text->str ? text->str : "", charset);
  char* original = text->str;
  text->str = converted.data();
  DeviceDrawText(api, text);
  text->str = original;
}

void ConvertTexts(wmfAPI* api) {
  auto* functions = static_cast<wmfFunctionReference*>(api->function_reference);
  DeviceDrawText = functions->draw_text;
  functions->draw_text = DrawConvertedText;
}

// Plays the metafile onto libwmf's SVG device, which writes to svg.
bool PlayToSvg(char* data, std::size_t size, std::FILE* svg) {
  wmfAPI_Options options{};
  options.function = wmf_svg_function;
  wmfAPI* created = nullptr;
  const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
  if (wmf_api_create(&created, flags, &options) != wmf_E_None) return false;
  const std::unique_ptr<wmfAPI, ApiDeleter> api(created);
  ConvertTexts(api.get());
  if (wmf_mem_open(api.get(), reinterpret_cast<unsigned char*>(data), static_cast<long>(size)) !=
      wmf_E_None) {
    return false;
  }
  wmfD_Rect box{};
  unsigned width = 0;
  unsigned height = 0;
  bool played = wmf_scan(api.get(), 0, &box) == wmf_E_None;
  if (played) {
    PlaceableFrame(std::string_view(data, size), box);
    played = wmf_display_size(api.get(), &width, &height, 96, 96) == wmf_E_None;
  }
  if (played) {
    wmf_svg_t* device = WMF_SVG_GetData(api.get());
    device->out = wmf_stream_create(api.get(), svg);
    device->bbox = box;
    device->width = width;
    device->height = height;
    played = device->out != nullptr && wmf_play(api.get(), 0, &box) == wmf_E_None;
  }
  wmf_mem_close(api.get());
  return played;
}

}  // namespace

std::optional<std::string> WmfToSvg(char* data, std::size_t size) {
  char* text = nullptr;
  std::size_t length = 0;
  std::FILE* svg = open_memstream(&text, &length);
  if (svg == nullptr) return std::nullopt;
  const bool played = PlayToSvg(data, size, svg);
  std::fclose(svg);
  const std::unique_ptr<char, decltype(&std::free)> owner(text, &std::free);
  if (!played || length == 0) return std::nullopt;
  return std::string(text, length);
}

}  // namespace platform
