// The main window: a fixed client area with a title bar that offers the system
// menu and the close box only. Every way of closing it asks its close query.
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QPointer>
#include <QScreen>
#include <QSessionManager>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

#include "platform/widgets/application.h"
#include "platform/widgets/widget_support.h"

namespace platform {
namespace {

// Where no window manager hands the focus over, no activation event comes; the
// first activation is then taken to have happened this long after the request.
constexpr int kActivationWaitMs = 200;

void CentreOnScreen(QWidget* window) {
  const QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QRect frame = window->frameGeometry();
  window->move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}

class FormWidget : public QWidget {
 public:
  // Without CustomizeWindowHint the window manager gets the default buttons,
  // minimise and maximise among them.
  FormWidget()
      : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setAutoFillBackground(true);
  }

  Form* owner = nullptr;
  QPointer<QWidget> activeControl;
  // A window manager puts its frame around the window only after it is shown;
  // the window is then centred once more, by that frame.
  bool centreWhenFramed = false;

  bool AskCloseQuery() {
    bool canClose = true;
    bool answered = false;
    Guarded([&] {
      if (owner->OnCloseQuery) owner->OnCloseQuery(owner, canClose);
      answered = true;
    });
    return answered && canClose;
  }

  // Runs once, after the activation has been handled, so that a dialog the
  // handler opens does not run inside Qt's activation.
  void FirstActivation() {
    if (activated_) return;
    activated_ = true;
    QTimer::singleShot(0, this, [this] {
      Guarded([this] {
        if (owner->OnFirstActivate) owner->OnFirstActivate(owner);
      });
    });
  }

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) FirstActivation();
    return QWidget::event(event);
  }

  void moveEvent(QMoveEvent* event) override {
    QWidget::moveEvent(event);
    if (centreWhenFramed && frameGeometry() != geometry()) {
      centreWhenFramed = false;
      CentreOnScreen(this);
    }
  }

  void closeEvent(QCloseEvent* event) override {
    if (AskCloseQuery()) {
      event->accept();
    } else {
      event->ignore();
    }
  }

  // A window manager may minimise or maximise any window; this one goes back.
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange &&
        (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
      QTimer::singleShot(0, this, [this] { showNormal(); });
    }
    QWidget::changeEvent(event);
  }

 private:
  bool activated_ = false;
};

FormWidget* FormOf(const Form* form) { return static_cast<FormWidget*>(WidgetOf(form)); }

}  // namespace

Form::Form() : Control(nullptr, new FormWidget) {
  FormWidget* window = FormOf(this);
  window->owner = this;
  // The session manager asks before log-off or shut-down; a refusal cancels it.
  if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QObject::connect(application, &QGuiApplication::commitDataRequest, window, [window](QSessionManager& manager) {
      if (!window->AskCloseQuery()) manager.cancel();
    });
  }
}

Form::~Form() = default;

std::string Form::Caption() const { return FromQString(Widget()->windowTitle()); }

void Form::SetCaption(const std::string& caption) { Widget()->setWindowTitle(ToQString(caption)); }

void Form::SetClientSize(int width, int height) { Widget()->setFixedSize(width, height); }

int Form::ClientWidth() const { return Widget()->width(); }

int Form::ClientHeight() const { return Widget()->height(); }

int Form::OuterWidth() const { return Widget()->frameGeometry().width(); }

void Form::SetColor(Color color) {
  QPalette palette = Widget()->palette();
  palette.setColor(QPalette::Window, ToQColor(color));
  Widget()->setPalette(palette);
}

void Form::SetActiveControl(Control* control) {
  FormOf(this)->activeControl = WidgetOf(control);
  WidgetOf(control)->setFocus(Qt::OtherFocusReason);
  ShowFocusFrame(WidgetOf(control));
}

void Form::Close() { Widget()->close(); }

// A window that is only shown does not become active where no window manager
// hands it the focus, so the activation is asked for outright.
void Form::ShowAndActivate() {
  FormWidget* window = FormOf(this);
  CentreOnScreen(window);
  window->centreWhenFramed = true;
  window->show();
  window->raise();
  window->activateWindow();
  if (window->activeControl) window->activeControl->setFocus(Qt::ActiveWindowFocusReason);
  QTimer::singleShot(kActivationWaitMs, window, [window] { window->FirstActivation(); });
}

void Form::AddShortcut(const std::string& keys, NotifyEvent handler) {
  auto* shortcut = new QShortcut(QKeySequence(ToQString(keys)), Widget());
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, Widget(), [this, handler = std::move(handler)] {
    Guarded([&] { handler(this); });
  });
}

}  // namespace platform
