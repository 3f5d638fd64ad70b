#include "secret_input.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <iostream>

namespace {

// What a signal handler needs to give the terminal its echo back.
termios savedTerminal{};
volatile std::sig_atomic_t echoIsOff = 0;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGQUIT};

// Ctrl-C at the prompt must not leave the operator's shell without echo. Only
// async-signal-safe calls here; the signal then ends the tool as it would have.
extern "C" void RestoreEchoAndEnd(int signal) {
  if (echoIsOff) {
    tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    const char newline = '\n';
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, &newline, 1);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Turns the terminal's echo off for its lifetime. Input typed ahead is kept.
class EchoOff {
 public:
  EchoOff() {
    if (tcgetattr(STDIN_FILENO, &savedTerminal) != 0) return;
    struct sigaction restore {};
    restore.sa_handler = RestoreEchoAndEnd;
    sigemptyset(&restore.sa_mask);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &restore, &previous_[i]);
    termios quiet = savedTerminal;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    echoIsOff = 1;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &quiet) != 0) echoIsOff = 0;
    handlers_ = true;
  }
  ~EchoOff() {
    if (echoIsOff) tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    echoIsOff = 0;
    if (handlers_)
      for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &previous_[i], nullptr);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  struct sigaction previous_[std::size(kEndingSignals)] {};
  bool handlers_ = false;
};

}  // namespace

bool SecretsFromTerminal() { return isatty(STDIN_FILENO) != 0; }

bool InputLeft() { return std::cin.peek() != std::char_traits<char>::eof(); }

std::optional<std::string> ReadSecret(const std::string& prompt) {
  std::string line;
  if (SecretsFromTerminal()) {
    bool read = false;
    {
      EchoOff quiet;
      std::cerr << prompt << std::flush;
      read = static_cast<bool>(std::getline(std::cin, line));
    }
    std::cerr << '\n';
    if (!read) return std::nullopt;
  } else if (!std::getline(std::cin, line)) {
    return std::nullopt;
  }
  // A line written on Windows may end in CR LF; the password field never holds a CR.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}
