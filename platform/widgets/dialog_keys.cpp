#include "platform/widgets/dialog_keys.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <vector>

namespace platform {
namespace {

std::vector<DialogKeys*> Open;
// Keys typed after one dialog was done and before the next one showed.
std::vector<std::unique_ptr<QKeyEvent>> Waiting;

std::unique_ptr<QKeyEvent> Copy(const QKeyEvent& key) {
  return std::make_unique<QKeyEvent>(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                                     key.nativeVirtualKey(), key.nativeModifiers(), key.text(),
                                     key.isAutoRepeat(), key.count());
}

bool IsPopup(const QWidget* window) { return (window->windowType() & Qt::Popup) == Qt::Popup; }

// The pointer's events: moving over a control shows its hint, so a move is
// input too.
bool IsPointer(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
      return true;
    default:
      return false;
  }
}

// The control that would have the focus in the dialog: before the dialog is
// active it may have none yet.
QWidget* KeyTarget(QDialog& dialog) {
  if (QWidget* focused = dialog.focusWidget()) return focused;
  for (QWidget* next = dialog.nextInFocusChain(); next != &dialog; next = next->nextInFocusChain())
    if ((next->focusPolicy() & Qt::TabFocus) != 0 && next->isEnabled() && !next->isHidden()) {
      next->setFocus();
      return next;
    }
  return &dialog;
}

// The keys left waiting when no dialog followed go where the keyboard is now,
// as they would have gone had no dialog been open.
void DeliverWaitingKeys() {
  if (!Open.empty()) return;
  std::vector<std::unique_ptr<QKeyEvent>> keys = std::move(Waiting);
  Waiting.clear();
  for (const auto& key : keys)
    if (QWidget* target = QApplication::focusWidget()) QCoreApplication::sendEvent(target, key.get());
}

// A key the X server sent to a dialog window that has been closed since would
// be dropped by Qt's X11 platform, which no longer knows the window; it is
// handed to a window that is there, and the filter above takes it on.
class KeysOfClosedWindows : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const std::uint8_t kind = event->response_type & 0x7f;
    if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
    QWindow* heir = nullptr;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
      if (window->handle() == nullptr) continue;
      if (static_cast<xcb_window_t>(window->winId()) == key->event) return false;
      if (heir == nullptr && window->isVisible()) heir = window;
    }
    if (QWindow* focused = QGuiApplication::focusWindow()) heir = focused;
    if (heir != nullptr) key->event = static_cast<xcb_window_t>(heir->winId());
    return false;
  }
};

void WatchKeysOfClosedWindows() {
  static KeysOfClosedWindows filter;
  static bool installed = false;
  if (installed || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  qApp->installNativeEventFilter(&filter);
  installed = true;
}

}  // namespace

DialogKeys::DialogKeys(QDialog& dialog) : dialog_(dialog) {
  WatchKeysOfClosedWindows();
  Open.push_back(this);
  qApp->installEventFilter(this);
  // A press on a window below makes the X11 platform, or a window manager,
  // activate that window; the dialog takes the keyboard straight back.
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
    if (window == nullptr || done_ || Open.back() != this || IsOurs(window)) return;
    KeyboardTo(dialog_);
    dialog_.activateWindow();
  });
}

DialogKeys::~DialogKeys() {
  qApp->removeEventFilter(this);
  std::erase(Open, this);
  if (!Waiting.empty()) QTimer::singleShot(0, qApp, DeliverWaitingKeys);
}

void DialogKeys::TakeWaitingKeys() {
  std::vector<std::unique_ptr<QKeyEvent>> keys = std::move(Waiting);
  Waiting.clear();
  for (const auto& key : keys) QCoreApplication::sendEvent(KeyTarget(dialog_), key.get());
}

void DialogKeys::Done() { done_ = true; }

bool DialogKeys::AnyOpen() { return !Open.empty(); }

void DialogKeys::KeyboardTo(QWidget& window) {
  if (QGuiApplication::platformName() != QLatin1String("xcb") || window.windowHandle() == nullptr) return;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return;
  xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(window.winId()),
                      XCB_CURRENT_TIME);
  xcb_flush(connection);
}

bool DialogKeys::IsOurs(const QWindow* window) const {
  return window == dialog_.windowHandle() || window->type() == Qt::Popup || window->type() == Qt::ToolTip;
}

bool DialogKeys::eventFilter(QObject* watched, QEvent* event) {
  // The innermost dialog alone decides where input goes.
  if (Open.empty() || Open.back() != this) return false;
  // The pointer is stopped at the window it hits, before the window hands a
  // press to a control: a control that takes the focus on a click takes it
  // there, however the press ends.
  if (auto* window = qobject_cast<QWindow*>(watched)) return IsPointer(event->type()) && !IsOurs(window);
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr) return false;
  const QWidget* window = widget->window();
  const bool ours = window == &dialog_ || IsPopup(window);
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      if (done_) {
        Waiting.push_back(Copy(*static_cast<QKeyEvent*>(event)));
        return true;
      }
      if (ours) return false;
      {
        const std::unique_ptr<QKeyEvent> key = Copy(*static_cast<QKeyEvent*>(event));
        QCoreApplication::sendEvent(KeyTarget(dialog_), key.get());
      }
      return true;
    case QEvent::ShortcutOverride:
      return done_ || !ours;
    default:
      return IsPointer(event->type()) && !ours;
  }
}

}  // namespace platform
