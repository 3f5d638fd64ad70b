/*
 * Passes each dialog request to the one installed DialogService. A callback left empty has a
 * fallback: texts go to standard error, and questions get the answer of a dialog that was
 * dismissed.
 */
#include "platform/runtime/dialogs.h"

#include <iostream>
#include <utility>

namespace platform {
namespace {

// Created on first use, so it is ready even for a call made while other statics are being
// initialised.
DialogService& Installed() {
  static DialogService service;
  return service;
}

}  // namespace

DialogService SetDialogService(DialogService service) {
  // Handing back the old service lets a caller put it back afterwards.
  return std::exchange(Installed(), std::move(service));
}

// Without an installed service (a command-line tool), texts go to standard error.
void ShowMessage(const std::string& text) {
  if (Installed().message) Installed().message(text);
  else std::cerr << text << '\n';
}

void ShowWarning(const std::string& text) {
  if (Installed().warning) Installed().warning(text);
  else std::cerr << text << '\n';
}

void ShowErrorBox(const std::string& text) {
  if (Installed().error) Installed().error(text);
  else std::cerr << text << '\n';
}

bool InputQuery(const std::string& title, const std::string& prompt, std::string& value) {
  // With nobody to ask, the result is false and value keeps what the caller put in it.
  return Installed().input ? Installed().input(title, prompt, value) : false;
}

ChoiceAnswer AskChoice(const ChoiceDialog& dialog) {
  return Installed().choice ? Installed().choice(dialog) : ChoiceAnswer{};
}

GrantAnswer AskGrant(const GrantDialog& dialog) {
  return Installed().grant ? Installed().grant(dialog) : GrantAnswer{};
}

}  // namespace platform
