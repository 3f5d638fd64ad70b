#pragma once
// What the report and the room's page share: texts made safe for HTML, the
// security policy's hashes, numbers as Russian writes them, and the grades'
// colours.
#include <optional>
#include <string>

// For an element's text or a quoted attribute: &, <, > and " escaped, so that
// a text typed by a student stays text.
std::string HtmlText(const std::string& text);

// The policy's source for exactly this inline style or script: 'sha256-...'.
std::string PolicyHash(const std::string& text);

// With the given digits after a comma, as Russian writes them; a minus sign
// for a negative value.
std::string Decimal(double value, int digits = 2);

// Each grade's colour, the text on it still readable: greens for 5 and 4,
// amber for 3, red for 2.
struct GradeColour {
  int grade;
  const char* fill;
  const char* text;
};
inline constexpr GradeColour kGradeColours[] = {
    {5, "#2e7d32", "#fff"}, {4, "#7cb342", "#000"}, {3, "#ffb300", "#000"}, {2, "#c62828", "#fff"}};

// Nothing for a grade outside 2 to 5.
const GradeColour* ColourOf(std::optional<int> grade);

// The style rule of each grade's class g5, g4, g3, g2.
std::string GradeStyles();
