#pragma once
// What the controls share behind the toolkit's headers: texts and colours in
// Qt's terms, the fonts, and the key-press event of the controls that type.
// Internal to the platform layer.
#include <QColor>
#include <QFont>
#include <QString>
#include <functional>
#include <string>

#include "platform/widgets/controls.h"

class QKeyEvent;
class QImage;

namespace platform {

inline QString ToQString(const std::string& utf8) { return QString::fromUtf8(utf8); }
inline std::string FromQString(const QString& text) { return text.toUtf8().toStdString(); }
inline QColor ToQColor(Color color) { return QColor(color.r, color.g, color.b); }
// The toolkit's widget of a control: the surface a new control goes on is its
// parent's, or none for a window.
inline QWidget* WidgetOf(const Control* control) { return control != nullptr ? control->Widget() : nullptr; }

// The face, pixel size, weight of a font; faces the system lacks are replaced by
// metric-compatible ones.
QFont ToQFont(const Font& font);

// Hands each character of a key press to handler before the control sees it;
// what the handler leaves (nothing when it set the key to 0) goes on to passOn.
void DeliverKeyPress(Control* sender, const KeyPressEvent& handler, QKeyEvent* event,
                     const std::function<void(QKeyEvent*)>& passOn);

// Has the widget's window draw the focus frame, as after a move with Tab.
void ShowFocusFrame(QWidget* widget);

// A picture compiled into the program (":/..."): bitmaps through Qt's readers,
// SVG drawn at its own size. Throws EPictureOpenError when it is missing.
QImage LoadResourceImage(const std::string& resource);

// Makes every pixel of the bottom-left pixel's colour transparent.
QImage WithBottomLeftTransparent(const QImage& image);

}  // namespace platform
