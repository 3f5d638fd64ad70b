// The panel: a raised bevel around a face of its colour; the controls on it are
// placed from its top-left corner.
#include <QPainter>
#include <QWidget>

#include "platform/widgets/accessibility.h"
#include "platform/widgets/widget_support.h"

namespace platform {
namespace {

class PanelWidget : public QWidget {
 public:
  explicit PanelWidget(QWidget* parent) : QWidget(parent) {
    SetAccessibleRole(this, QAccessible::Pane);
    setAutoFillBackground(true);
  }
  int bevelWidth = 1;

 protected:
  // Light along the top and left, shadow along the bottom and right.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QColor light = palette().color(QPalette::Window).lighter(150);
    const QColor shadow = palette().color(QPalette::Window).darker(160);
    for (int i = 0; i < bevelWidth; ++i) {
      const int right = width() - 1 - i;
      const int bottom = height() - 1 - i;
      painter.setPen(light);
      painter.drawLine(i, i, right, i);
      painter.drawLine(i, i, i, bottom);
      painter.setPen(shadow);
      painter.drawLine(i, bottom, right, bottom);
      painter.drawLine(right, i, right, bottom);
    }
  }
};

}  // namespace

Panel::Panel(Control* parent) : Control(parent, new PanelWidget(WidgetOf(parent))) {
  Widget()->resize(185, 41);
  SetColor(clBtnFace);
}

void Panel::SetColor(Color color) {
  QPalette palette = Widget()->palette();
  palette.setColor(QPalette::Window, ToQColor(color));
  Widget()->setPalette(palette);
}

void Panel::SetBevelWidth(int width) {
  static_cast<PanelWidget*>(Widget())->bevelWidth = width;
  Widget()->update();
}

}  // namespace platform
