/*
 * Gives widget tests a fresh form and catches dialogs instead of showing them. SetUp swaps in a
 * recording dialog service before it makes the form, and TearDown undoes both in reverse order.
 * Derived fixtures must call the base SetUp before they use the form.
 */
#pragma once
// A form to put controls on, with the dialogs recorded instead of shown.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "platform/widgets/controls.h"
#include "platform/widgets/widget_support.h"
#include "platform/runtime/dialogs.h"

namespace platform::testing {

struct RecordedDialogs {
  std::vector<std::string> messages;
  std::vector<std::string> warnings;
  std::vector<std::string> errors;

  // The callbacks hold this, so the object must neither move nor be destroyed while the service is
  // installed.
  DialogService Service() {
    return {
        [this](const std::string& text) { messages.push_back(text); },
        [this](const std::string& text) { warnings.push_back(text); },
        [this](const std::string& text) { errors.push_back(text); },
        [](const std::string&, const std::string& prompt, std::string&) {
          ADD_FAILURE() << "unexpected input dialog: " << prompt;
          return false;
        },
    };
  }
};

class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetDialogService(dialogs.Service());
    form = std::make_unique<Form>();
    form->SetClientSize(652, 449);
  }
  void TearDown() override {
    // The form goes first, so that a dialog raised while it is destroyed is still recorded.
    form.reset();
    SetDialogService(std::move(previous_));
  }

  // Shows the form and waits until it is the active window.
  void ShowForm() {
    form->ShowAndActivate();
    // A failure here returns from ShowForm only; the calling test goes on.
    ASSERT_TRUE(QTest::qWaitFor([this] { return platform::WidgetOf(form.get())->isActiveWindow(); }, 2000));
  }

  RecordedDialogs dialogs;
  std::unique_ptr<Form> form;

 private:
  DialogService previous_;
};

}  // namespace platform::testing
