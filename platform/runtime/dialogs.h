#pragma once
// Modal dialogs as services: the application installs the real boxes, tests and
// command-line tools install their own. Texts are UTF-8.
#include <functional>
#include <string>

namespace platform {

struct DialogService {
  // Plain message box: the application's title, one OK button.
  std::function<void(const std::string& text)> message;
  // Warning box: warning icon, title "Предупреждение", one OK button.
  std::function<void(const std::string& text)> warning;
  // Default error box: the text as given, the application's title, error icon.
  std::function<void(const std::string& text)> error;
  // Input dialog with OK and Cancel; value holds the entry on OK.
  std::function<bool(const std::string& title, const std::string& prompt, std::string& value)> input;
};

// Returns the service that was installed before.
DialogService SetDialogService(DialogService service);

void ShowMessage(const std::string& text);
void ShowWarning(const std::string& text);
void ShowErrorBox(const std::string& text);
bool InputQuery(const std::string& title, const std::string& prompt, std::string& value);

}  // namespace platform
