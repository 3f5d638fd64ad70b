// The application object: owns the toolkit, installs the real dialogs, runs the
// message loop and the idle event, and keeps errors from ending the program.
#include "platform/widgets/application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include "platform/widgets/controls.h"
#include "platform/widgets/dialogs_qt.h"
#include "platform/runtime/errors.h"
#include "platform/widgets/idle_scheduler.h"
#include "platform/widgets/warm_up.h"

namespace platform {
namespace {

Application* current = nullptr;

}  // namespace

struct Application::Impl {
  std::unique_ptr<QApplication> toolkit;  // none when the caller made its own
  QTranslator russian;
  std::string title;
  DialogService previousDialogs;
  std::unique_ptr<IdleScheduler> idle;
  std::thread sessionBus;
};

// The title is not made Qt's display name: the X11 platform would append it to
// every window title.
Application::Application(int& argc, char** argv) : d_(std::make_unique<Impl>()) {
  if (QCoreApplication::instance() == nullptr) {
    std::thread fontConfiguration = ReadFontConfiguration();
    d_->toolkit = std::make_unique<QApplication>(argc, argv);
    fontConfiguration.join();
    d_->sessionBus = ConnectSessionBus();
  }
  // The standard dialogs' own buttons ("Отмена") speak Russian like the rest;
  // without the translations they stay English.
  if (d_->russian.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&d_->russian);
  d_->previousDialogs = SetDialogService(QtDialogService());
  d_->idle = std::make_unique<IdleScheduler>([this] {
    bool done = true;
    if (OnIdle) Guarded([&] { OnIdle(done); });
    return done;
  });
  current = this;
}

Application::~Application() {
  current = nullptr;
  if (d_->sessionBus.joinable()) d_->sessionBus.join();
  d_->idle.reset();
  SetDialogService(std::move(d_->previousDialogs));
}

void Application::SetTitle(const std::string& title) { d_->title = title; }

const std::string& Application::Title() const { return d_->title; }

int Application::Run(Form& mainForm) {
  mainForm.ShowAndActivate();
  return QApplication::exec();
}

bool Application::Idle() { return d_->idle->RunPass(); }

void Application::HandleMessages(int milliseconds) {
  QTimer wake;
  wake.setSingleShot(true);
  wake.start(milliseconds);
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

Application* App() { return current; }

void Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowErrorBox(ErrorBoxText(error.what()));
  } catch (...) {
    ShowErrorBox(ErrorBoxText("Unknown error"));
  }
}

}  // namespace platform
