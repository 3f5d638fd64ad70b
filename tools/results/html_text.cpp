#include "html_text.h"

#include <QByteArray>
#include <algorithm>
#include <cstdio>

#include "platform/runtime/digest.h"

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

std::string PolicyHash(const std::string& text) {
  const QByteArray hex = QByteArray::fromStdString(platform::Sha256Hex(text));
  return "'sha256-" + QByteArray::fromHex(hex).toBase64().toStdString() + "'";
}

std::string Decimal(double value, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  std::string decimal = text;
  std::replace(decimal.begin(), decimal.end(), '.', ',');
  // -0,0 is 0,0; a real minus is the typographic one.
  if (decimal.front() == '-')
    decimal = decimal.find_first_not_of("-0,") == std::string::npos ? decimal.substr(1) : "\u2212" + decimal.substr(1);
  return decimal;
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
