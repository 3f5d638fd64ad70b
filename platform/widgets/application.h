#pragma once
// The application object: its title, the idle event, the message loop and the
// guard that turns an escaping error into the default error box.
#include <functional>
#include <memory>
#include <string>

namespace platform {

class Form;

// Handler of the idle event. Done comes in true; false asks for another pass.
using IdleEvent = std::function<void(bool& done)>;

class Application {
 public:
  Application(int& argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  void SetTitle(const std::string& title);
  const std::string& Title() const;

  // Called each time the event queue has been emptied, in modal loops too. When
  // a pass leaves Done false, the next comes at the next message or just after
  // the next whole second of the clock, whichever is first.
  IdleEvent OnIdle;

  // Shows the main form, activates it and runs until it closes. Returns the
  // exit code.
  int Run(Form& mainForm);

  // Runs the idle event once now (tests); returns its Done.
  bool Idle();

  // Handles the messages that have come, waiting up to milliseconds for one
  // when there are none (tests and benchmarks).
  void HandleMessages(int milliseconds);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

Application* App();

// Runs an event handler; an error that escapes it is shown in the default error
// box (see ErrorBoxText) and the program goes on.
void Guarded(const std::function<void()>& handler);

}  // namespace platform
