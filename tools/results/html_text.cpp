/*
 * Builds the HTML pieces that depend on the texts and on the table of grade colours.
 */
#include "html_text.h"

// Each input character is looked at once, so the & of an inserted escape is not escaped again:
// "a<b" becomes "a&lt;b".
std::string HtmlText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

const GradeColour* ColourOf(std::optional<int> grade) {
  // The pointer leads into the constant table, so callers neither free it nor outlive it.
  for (const GradeColour& colour : kGradeColours)
    if (grade && colour.grade == *grade) return &colour;
  return nullptr;
}

std::string GradeStyles() {
  std::string styles;
  for (const GradeColour& colour : kGradeColours)
    styles += ".g" + std::to_string(colour.grade) + "{background:" + colour.fill +
              ";color:" + colour.text + ";font-weight:bold;text-align:center}";
  return styles;
}
