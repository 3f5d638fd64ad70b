/*
 * Turns HTML into plain UTF-8 text and gathers the picture sources met on the way. HtmlToPlain
 * cuts its input at each "<", hands the stretches between tags to a Reducer and turns the tags
 * that matter for layout into line breaks, spaces or bullets; other tags vanish. The Reducer
 * carries the output and a pending space from one stretch to the next, so blanks collapse across
 * tags too. References are decoded only after the tags are cut out, so "&lt;b&gt;" ends up as the
 * text "<b>" and is not taken for a tag.
 */
#include "html_text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <utility>

#include "platform/runtime/codepage.h"

namespace import {
namespace {

// The named references question texts use; the rest of HTML's list is rare
// enough to stay as written.
constexpr std::pair<std::string_view, std::uint32_t> kNamed[] = {
    {"amp", '&'},      {"lt", '<'},        {"gt", '>'},        {"quot", '"'},     {"apos", '\''},
    {"nbsp", ' '},     {"laquo", 0xAB},    {"raquo", 0xBB},    {"mdash", 0x2014}, {"ndash", 0x2013},
    {"hellip", 0x2026}, {"euro", 0x20AC},  {"numero", 0x2116}, {"copy", 0xA9},    {"reg", 0xAE},
    {"deg", 0xB0},     {"plusmn", 0xB1},   {"times", 0xD7},    {"divide", 0xF7},  {"middot", 0xB7},
    {"bull", 0x2022},  {"lsquo", 0x2018},  {"rsquo", 0x2019},  {"ldquo", 0x201C}, {"rdquo", 0x201D},
    {"bdquo", 0x201E}, {"sect", 0xA7},     {"para", 0xB6},     {"micro", 0xB5},   {"trade", 0x2122},
    {"shy", 0xAD},     {"le", 0x2264},     {"ge", 0x2265},     {"ne", 0x2260},    {"pi", 0x3C0},
    {"sup2", 0xB2},    {"sup3", 0xB3},     {"frac12", 0xBD},   {"minus", 0x2212}, {"larr", 0x2190},
    {"rarr", 0x2192},
};

// The code point of a reference's body ("amp", "#8470", "#x2014"); 0 when it names none.
std::uint32_t Referenced(std::string_view body) {
  if (body.size() > 1 && body[0] == '#') {
    const bool hex = body[1] == 'x' || body[1] == 'X';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    // Eight digits at most keep cp from overflowing: FFFFFFFF just fits 32 bits. "#" followed by
    // "x" alone leaves no digits and names nothing.
    if (digits.empty() || digits.size() > 8) return 0;
    std::uint32_t cp = 0;
    for (char c : digits) {
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return 0;
      cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
    }
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    // Surrogates and values past the last code point have no valid UTF-8 form; 0 makes the caller
    // keep the reference as written, which also happens to "&#0;".
    return cp > 0x10FFFF || surrogate ? 0 : cp;
  }
  for (const auto& [name, cp] : kNamed)
    if (name == body) return cp;
  return 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only ASCII letters change and the length stays the same, so a position found in the lowered copy
// is valid in the original.
std::string LowerAscii(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), Lower);
  return out;
}

// The value of an attribute in a tag's inside ("img src='a.png' alt=x"), references decoded.
std::string Attribute(std::string_view tag, std::string_view name) {
  const std::string lower = LowerAscii(tag);
  for (std::size_t at = lower.find(name); at != std::string::npos; at = lower.find(name, at + 1)) {
    // The name must follow a blank, so "data-src" does not pass for "src"; the check for "=" below
    // turns away "srcset" likewise.
    if (at == 0 || !IsBlank(lower[at - 1])) continue;
    std::size_t i = at + name.size();
    while (i < tag.size() && IsBlank(tag[i])) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && IsBlank(tag[i])) ++i;
    if (i >= tag.size()) return "";
    std::size_t end;
    if (tag[i] == '"' || tag[i] == '\'') {
      end = tag.find(tag[i], i + 1);
      ++i;
      // A value whose quote is never closed runs to the end of the tag.
      if (end == std::string_view::npos) end = tag.size();
    } else {
      end = i;
      while (end < tag.size() && !IsBlank(tag[end])) ++end;
    }
    return DecodeEntities(tag.substr(i, end - i));
  }
  return "";
}

// Where lowerNeedle next stands in text from `from` on, in any letter case; the size when nowhere.
std::size_t FindFolded(std::string_view text, std::string_view lowerNeedle, std::size_t from) {
  for (std::size_t at = from; at + lowerNeedle.size() <= text.size(); ++at) {
    std::size_t k = 0;
    while (k < lowerNeedle.size() && Lower(text[at + k]) == lowerNeedle[k]) ++k;
    if (k == lowerNeedle.size()) return at;
  }
  return text.size();
}

// Tags that begin or end a line of their own.
bool IsBlock(std::string_view name) {
  static constexpr std::string_view kBlocks[] = {"p",  "div", "li", "tr", "ul", "ol", "table", "blockquote",
                                                 "pre", "hr", "dt", "dd", "h1", "h2", "h3", "h4", "h5", "h6"};
  return std::find(std::begin(kBlocks), std::end(kBlocks), name) != std::end(kBlocks);
}

// Builds the output word by word. A blank is only remembered in space_ and written once a word
// follows on the same line, so runs of blanks shrink to one and source blanks never start a line.
class Reducer {
 public:
  explicit Reducer(bool keepNewlines) : keepNewlines_(keepNewlines) {}

  void Text(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
      if (keepNewlines_ && text[i] == '\n') {
        Break(true);
        ++i;
      } else if (IsBlank(text[i])) {
        space_ = true;
        ++i;
      } else {
        std::size_t end = i;
        while (end < text.size() && !IsBlank(text[end])) ++end;
        // Decoding comes after the split at blanks, so spaces made from "&nbsp;" belong to the
        // word and do not collapse: "a&nbsp;&nbsp;b" keeps both.
        Word(DecodeEntities(text.substr(i, end - i)));
        i = end;
      }
    }
  }

  // A hard break (<br>) always starts a new line; a block's edge only ends a line that holds something.
  void Break(bool hard) {
    space_ = false;
    // Two <br> in a row leave an empty line, while "</p><p>" gives a single line end, as the
    // second edge finds the line already ended.
    if (hard || (!out_.empty() && out_.back() != '\n')) out_ += '\n';
  }

  void Separator() { space_ = true; }

  // Moves the text out, so it is to be called once, after all input.
  std::string Result() {
    while (!out_.empty() && (out_.back() == '\n' || out_.back() == ' ')) out_.pop_back();
    return std::move(out_);
  }

 private:
  void Word(const std::string& word) {
    if (space_ && !out_.empty() && out_.back() != '\n') out_ += ' ';
    space_ = false;
    out_ += word;
  }

  bool keepNewlines_;
  bool space_ = false;
  std::string out_;
};

}  // namespace

std::string DecodeEntities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t amp = text.find('&', i);
    if (amp == std::string_view::npos) break;
    out.append(text.substr(i, amp - i));
    // References are short; a lone "&" is text.
    const std::size_t semicolon = text.substr(amp, 12).find(';');
    // semicolon counts from amp: in "&#x2014;" it is 7, and the six characters between form the
    // body.
    const std::uint32_t cp =
        semicolon == std::string_view::npos ? 0 : Referenced(text.substr(amp + 1, semicolon - 1));
    // Only the "&" is passed over, so a reference right behind it is still found: "&x&lt;" becomes
    // "&x<".
    if (cp == 0) {
      out += '&';
      i = amp + 1;
    } else {
      platform::AppendUtf8(out, cp);
      i = amp + semicolon + 1;
    }
  }
  out.append(text.substr(std::min(i, text.size())));
  return out;
}

PlainText HtmlToPlain(std::string_view html, bool keepNewlines) {
  PlainText result;
  Reducer reducer(keepNewlines);
  std::size_t i = 0;
  while (i < html.size()) {
    const std::size_t open = html.find('<', i);
    reducer.Text(html.substr(i, open == std::string_view::npos ? std::string_view::npos : open - i));
    if (open == std::string_view::npos) break;
    if (html.substr(open, 4) == "<!--") {
      const std::size_t end = html.find("-->", open + 4);
      // A comment that is never closed swallows the rest of the text.
      i = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    // The cast matters: bytes of UTF-8 letters may be negative as char, which isalpha must not be
    // given.
    const bool isTag = open + 1 < html.size() &&
                       (std::isalpha(static_cast<unsigned char>(html[open + 1])) || html[open + 1] == '/' ||
                        html[open + 1] == '!' || html[open + 1] == '?');
    // A "<" that opens no tag is text; looking for its ">" would cross the rest of the text each time.
    if (!isTag) {
      // Keeps "a < b" whole: the blanks on both sides arrive with the neighbouring stretches.
      reducer.Text("<");
      i = open + 1;
      continue;
    }
    const std::size_t close = html.find('>', open);
    if (close == std::string_view::npos) {
      // Without a ">" further on, nothing after this is a tag.
      reducer.Text(html.substr(open));
      break;
    }
    const std::string_view inside = html.substr(open + 1, close - open - 1);
    i = close + 1;
    const bool closing = !inside.empty() && inside[0] == '/';
    std::size_t nameEnd = closing ? 1 : 0;
    while (nameEnd < inside.size() && std::isalnum(static_cast<unsigned char>(inside[nameEnd]))) ++nameEnd;
    // "/P" gives "p" and "br/" gives "br"; "!DOCTYPE" gives an empty name, which matches no
    // branch, so the tag is dropped.
    const std::string name = LowerAscii(inside.substr(closing ? 1 : 0, nameEnd - (closing ? 1 : 0)));
    if (!closing && (name == "script" || name == "style")) {
      // Skips the content, which is not text to show. i stops at the closing tag, which the next
      // round reads and drops, or at the end of the input.
      i = FindFolded(html, "</" + name, i);
    } else if (name == "br") {
      reducer.Break(true);
    } else if (name == "img" && !closing) {
      // An <img> without a src still adds an empty entry, so callers can tell that a picture was
      // there.
      result.pictures.push_back(Attribute(inside, "src"));
    } else if (name == "li" && !closing) {
      reducer.Break(false);
      // The blank after the bullet becomes the pending space, so "<li>one" reads "• one". A
      // closing </li> falls through to the block branch.
      reducer.Text("\xE2\x80\xA2 ");  // a bullet, which Windows-1251 has
    } else if (IsBlock(name)) {
      reducer.Break(false);
    } else if (name == "td" || name == "th") {
      // Cells of a row stay on one line: "<td>1</td><td>2</td>" becomes "1 2", and the row's own
      // tag ends the line.
      reducer.Separator();
    }
  }
  result.text = reducer.Result();
  return result;
}

}  // namespace import
