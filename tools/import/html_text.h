#pragma once
// Texts of a bank in HTML reduced to the plain lines a test file holds: no
// engine, only what question texts use (paragraphs, breaks, lists, tables,
// pictures, character references).
#include <string>
#include <string_view>
#include <vector>

namespace import {

struct PlainText {
  std::string text;                   // UTF-8, '\n' between lines
  std::vector<std::string> pictures;  // the src of each <img>, in order, references decoded
};

// keepNewlines: a line break in the source is a line break of the text, as in
// Moodle's own auto-format; in HTML proper it is a blank.
PlainText HtmlToPlain(std::string_view html, bool keepNewlines);

// "&amp;", "&laquo;", "&#8470;", "&#x2014;" and the like as UTF-8; an unknown
// reference stays as it stands.
std::string DecodeEntities(std::string_view text);

}  // namespace import
