// Fonts of the controls: sizes in points against heights in pixels at 96 dpi,
// and free faces with the same metrics in place of the program's faces.
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QStringList>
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
QStringList Substitutes(const QString& face) {
  if (face == QLatin1String("Arial Cyr")) return {QStringLiteral("Liberation Sans")};
  if (face == QLatin1String("Times New Roman")) return {QStringLiteral("Liberation Serif")};
  if (face == QLatin1String("Courier")) return {QStringLiteral("Liberation Mono")};
  if (face == QLatin1String("Tahoma")) return {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans")};
  return {};
}

// The face itself when it is installed, else its first installed substitute.
// A family Qt does not have sends it searching the system's fallbacks, and a
// second family makes it list them for every size: a few milliseconds a face
// before the window can show.
QStringList Families(const QString& face) {
  static QHash<QString, QStringList> chosen;
  const auto known = chosen.constFind(face);
  if (known != chosen.constEnd()) return *known;
  const QStringList installed = QFontDatabase::families();
  const QStringList candidates = QStringList{face} + Substitutes(face);
  const auto first = std::find_if(candidates.begin(), candidates.end(), [&](const QString& family) {
    return installed.contains(family, Qt::CaseInsensitive);
  });
  const QStringList families = first != candidates.end() ? QStringList{*first} : candidates;
  chosen.insert(face, families);
  return families;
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
  const QStringList families = Families(ToQString(font.name));
  QFont result(families.first());
  if (families.size() > 1) result.setFamilies(families);
  result.setBold(font.bold);
  // Widths as the classic text output gives them: no pair kerning.
  result.setKerning(false);
  result.setPixelSize(font.height < 0 ? -font.height : CharacterHeightForCell(result, font.height));
  return result;
}

}  // namespace platform
