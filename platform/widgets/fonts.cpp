// Fonts of the controls: sizes in points against heights in pixels at 96 dpi,
// and free faces with the same metrics in place of the program's faces.
#include <QFontMetrics>
#include <algorithm>
#include <cstdlib>

#include "platform/widgets/widget_support.h"

namespace platform {
namespace {

constexpr int kPixelsPerInch = 96;
constexpr int kPointsPerInch = 72;

// number * numerator / denominator, rounded half away from zero.
int MulDiv(int number, int numerator, int denominator) {
  const long long product = static_cast<long long>(number) * numerator;
  const long long magnitude = (std::llabs(product) * 2 + std::abs(denominator)) / (2LL * std::abs(denominator));
  return static_cast<int>((product < 0) != (denominator < 0) ? -magnitude : magnitude);
}

// Debian's Liberation faces share the advance widths of the faces they stand
// for, so texts measure and wrap as they were laid out. Tahoma has no such twin;
// the condensed DejaVu face comes closest (plain DejaVu Sans runs a tenth wider
// and pushes the password prompt under the field), Liberation Sans where it is
// missing.
bool InstallSubstitutes() {
  QFont::insertSubstitution(QStringLiteral("Arial Cyr"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
  QFont::insertSubstitution(QStringLiteral("Courier"), QStringLiteral("Liberation Mono"));
  QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                             {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans")});
  return true;
}

// A positive height is the whole cell, internal leading included.
int CharacterHeightForCell(QFont font, int cellHeight) {
  constexpr int kProbe = 100;
  font.setPixelSize(kProbe);
  const int probeCell = QFontMetrics(font).height();
  return std::max(1, (cellHeight * kProbe + probeCell / 2) / probeCell);
}

}  // namespace

int Font::Size() const { return -MulDiv(height, kPointsPerInch, kPixelsPerInch); }

void Font::SetSize(int points) { height = -MulDiv(points, kPixelsPerInch, kPointsPerInch); }

QFont ToQFont(const Font& font) {
  static const bool substitutesInstalled = InstallSubstitutes();
  (void)substitutesInstalled;
  QFont result(ToQString(font.name));
  result.setBold(font.bold);
  // Widths as the classic text output gives them: no pair kerning.
  result.setKerning(false);
  result.setPixelSize(font.height < 0 ? -font.height : CharacterHeightForCell(result, font.height));
  return result;
}

}  // namespace platform
