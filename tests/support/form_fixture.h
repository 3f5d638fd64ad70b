#pragma once
// The main window built the way start-up builds it, for tests that drive it on
// the offscreen display. The dialogs are recorded instead of shown, and each
// test starts from a fresh program state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <functional>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "platform/widgets/application.h"
#include "platform/runtime/dialogs.h"
#include "run/state.h"
#include "window/form1.h"

namespace test_::testing {

// The one application object of the test program.
inline platform::Application& TestApplication() {
  static int argc = 1;
  static char name[] = "kvarel_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's test helpers keep input devices of their own that
  // must not outlive the application at exit.
  static auto* application = new platform::Application(argc, argv);
  return *application;
}

// Every dialog the program asked for, in order.
struct RecordedDialogs {
  std::vector<std::string> messages;
  std::vector<std::string> warnings;
  std::vector<std::string> errors;
  std::vector<std::string> inputPrompts;
  // The answers the input dialogs get, in order: a text is OK with that entry,
  // nullopt is Cancel. A dialog nobody expected fails the test and gets "?".
  std::deque<std::optional<std::string>> inputAnswers;

  platform::DialogService Service() {
    return {
        [this](const std::string& text) { messages.push_back(text); },
        [this](const std::string& text) { warnings.push_back(text); },
        [this](const std::string& text) { errors.push_back(text); },
        [this](const std::string&, const std::string& prompt, std::string& value) {
          inputPrompts.push_back(prompt);
          if (inputAnswers.empty()) {
            ADD_FAILURE() << "unexpected input dialog: " << prompt;
            value = "?";
            return true;
          }
          std::optional<std::string> answer = inputAnswers.front();
          inputAnswers.pop_front();
          if (answer) value = *answer;
          return answer.has_value();
        },
    };
  }
};

// Runs a test in its own empty folder, the program's current directory.
class ScopedWorkDir {
 public:
  ScopedWorkDir()
      : previous_(std::filesystem::current_path()), dir_(UniqueDir()) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  ~ScopedWorkDir() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }
  ScopedWorkDir(const ScopedWorkDir&) = delete;
  ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;

  const std::filesystem::path& Path() const { return dir_; }

 private:
  static std::filesystem::path UniqueDir() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    return std::filesystem::temp_directory_path() / ("kvarel_" + std::to_string(::getpid()) + "_" + name);
  }

  std::filesystem::path previous_;
  std::filesystem::path dir_;
};

// Form1 after start-up: built, its creation handler run, not yet shown.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Application& application = TestApplication();
    InitAssets();
    application.SetTitle("Kvarel");
    ResetForTests();
    savedDialogs_ = platform::SetDialogService(dialogs.Service());
    Form1 = new TForm1();
    Form1->FormCreate(Form1);
  }

  void TearDown() override {
    platform::App()->OnIdle = nullptr;
    delete Form1;
    Form1 = nullptr;
    AnswerLabels.Fill(nullptr);
    AnswerButtons.Fill(nullptr);
    platform::SetDialogService(savedDialogs_);
    ResetForTests();
  }

  TForm1& form() { return *Form1; }

  // Runs the message loop as start-up does: Form1 is shown centred and
  // activated. Between messages done() is asked; once it holds, or after
  // `seconds`, Form1 is closed and the loop ends. Returns what done() said last.
  bool RunUntil(const std::function<bool()>& done, int seconds = 5) {
    const platform::IdleEvent programIdle = platform::App()->OnIdle;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool reached = false;
    platform::App()->OnIdle = [&](bool& idleDone) {
      if (programIdle) programIdle(idleDone);
      reached = done();
      if (reached || std::chrono::steady_clock::now() >= deadline) {
        MayClose = true;
        Form1->Close();
      } else {
        idleDone = false;  // ask again soon, messages or not
      }
    };
    TestApplication().Run(*Form1);
    platform::App()->OnIdle = programIdle;
    MayClose = false;
    return reached;
  }

  // Runs the event loop until the picture box's picture is in (or has failed):
  // for the question's, until its answers stand too; false when that takes
  // over ten seconds.
  static bool WaitForPicture() { return WaitForPicture(*Form1->Image1); }
  static bool WaitForPicture(const platform::Image& image) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (image.LoadPending()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      TestApplication().HandleMessages(100);
    }
    return true;
  }

  RecordedDialogs dialogs;

 private:
  platform::DialogService savedDialogs_;
};

}  // namespace test_::testing
