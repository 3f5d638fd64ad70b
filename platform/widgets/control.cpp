// What every control has: its place in the parent's client area, its flags,
// its font, and the controls it owns.
#include <QKeyEvent>
#include <QPalette>
#include <QWidget>
#include <vector>

#include "platform/widgets/application.h"
#include "platform/widgets/widget_support.h"

namespace platform {
namespace {

// Labels and pictures let the mouse through; they are drawn on their parent's
// surface, so every control with a surface of its own stays in front of them.
bool IsGraphic(const QWidget* widget) { return widget->testAttribute(Qt::WA_TransparentForMouseEvents); }

void StackAmongSiblings(QWidget* widget) {
  if (!IsGraphic(widget)) return;  // made last, so already on top
  for (QObject* sibling : widget->parentWidget()->children()) {
    auto* other = qobject_cast<QWidget*>(sibling);
    if (other != nullptr && other != widget && !IsGraphic(other)) {
      widget->stackUnder(other);
      return;
    }
  }
}

void ApplyFont(QWidget* widget, const Font& font) {
  widget->setFont(ToQFont(font));
  QPalette palette = widget->palette();
  const QColor color = ToQColor(font.color);
  // A disabled control keeps the style's own greyed colour, so that it looks
  // disabled.
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::WindowText, color);
    palette.setColor(group, QPalette::ButtonText, color);
    palette.setColor(group, QPalette::Text, color);
  }
  widget->setPalette(palette);
}

}  // namespace

Control::Control(Control* parent, QWidget* widget) : parent_(parent), widget_(widget) {
  if (parent_ != nullptr) {
    font_ = parent_->font_;
    parent_->children_.push_back(this);
    StackAmongSiblings(widget_);
    widget_->show();
  }
  ApplyFont(widget_, font_);
}

Control::~Control() {
  while (!children_.empty()) delete children_.back();
  if (parent_ != nullptr) std::erase(parent_->children_, this);
  delete widget_;
}

int Control::Left() const { return widget_->x(); }
int Control::Top() const { return widget_->y(); }
int Control::Width() const { return widget_->width(); }
int Control::Height() const { return widget_->height(); }

void Control::SetLeft(int left) { widget_->move(left, widget_->y()); }
void Control::SetTop(int top) { widget_->move(widget_->x(), top); }
void Control::SetWidth(int width) { widget_->resize(width, widget_->height()); }
void Control::SetHeight(int height) { widget_->resize(widget_->width(), height); }
void Control::SetBounds(int left, int top, int width, int height) { widget_->setGeometry(left, top, width, height); }

bool Control::Visible() const { return !widget_->isHidden(); }
void Control::SetVisible(bool visible) {
  widget_->setVisible(visible);
  ApplyEnabled();
}

bool Control::Enabled() const { return enabled_; }
void Control::SetEnabled(bool enabled) {
  enabled_ = enabled;
  ApplyEnabled();
}

// A hidden control is disabled as well: assistive technology can still reach
// it, and must not be able to press it. A window is hidden until it is first
// shown, so only controls on a parent are held to this.
void Control::ApplyEnabled() { widget_->setEnabled(enabled_ && (parent_ == nullptr || Visible())); }

bool Control::Focused() const { return widget_->hasFocus(); }
// Focus moved by the program goes where the next key goes, so it shows its
// frame as focus moved with Tab does; otherwise a student using the keyboard
// cannot see where Enter goes.
void Control::SetFocus() {
  widget_->setFocus(Qt::OtherFocusReason);
  ShowFocusFrame(widget_);
}

void Control::SetFont(const Font& font) {
  font_ = font;
  ApplyFont(widget_, font_);
}

void Control::SetFontSize(int points) {
  Font font = font_;
  font.SetSize(points);
  SetFont(font);
}

void Control::SetFontColor(Color color) {
  Font font = font_;
  font.color = color;
  SetFont(font);
}

void ShowFocusFrame(QWidget* widget) {
  widget->window()->setAttribute(Qt::WA_KeyboardFocusChange);
  widget->update();
}

void DeliverKeyPress(Control* sender, const KeyPressEvent& handler, QKeyEvent* event,
                     const std::function<void(QKeyEvent*)>& passOn) {
  const QString typed = event->text();
  if (!handler || typed.isEmpty()) {
    passOn(event);
    return;
  }
  QString kept;
  for (const char32_t character : typed.toUcs4()) {
    char32_t key = character;
    Guarded([&] { handler(sender, key); });
    if (key != 0) kept += QString::fromUcs4(&key, 1);
  }
  if (kept == typed) {
    passOn(event);
  } else if (kept.isEmpty()) {
    event->accept();
  } else {
    QKeyEvent changed(event->type(), event->key(), event->modifiers(), kept, event->isAutoRepeat(),
                      static_cast<quint16>(kept.size()));
    passOn(&changed);
  }
}

}  // namespace platform
