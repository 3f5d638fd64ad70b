#pragma once
// Modal dialogs as services: the application installs the real boxes, tests and
// command-line tools install their own. Texts are UTF-8.
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/password_wait.h"

namespace platform {

// A list to choose one row from, a number of extra minutes, and the
// buttons of a choice.
struct ChoiceDialog {
  std::string title;
  std::string prompt;
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
  std::string note;          // lines under the list; none when empty
  int selected = -1;         // the row selected at the start; none below 0
  std::string chooseButton;  // takes the selected row; the default button
  std::string noneChosen;    // said in the dialog when it is pressed with no row selected
  std::string otherButton;
  std::string minutesLabel;  // the number field's caption
  int maxMinutes = 0;        // the field takes 0 to this
};

struct ChoiceAnswer {
  enum Action { Closed, Chosen, Other };
  Action action = Closed;
  int row = -1;  // when Chosen
  int minutes = 0;
};

// A password and a number of minutes, as the operator grants extra time.
struct GrantDialog {
  std::string title;
  std::string passwordLabel;
  std::string minutesLabel;
  int minMinutes = 1, maxMinutes = 1;
  int minutes = 1;  // in the field when it opens
  std::string cancelButton;
  // While the wait lasts, the dialog counts it down and OK takes no
  // password; none: OK always takes it.
  const PasswordWait* wait = nullptr;
};

struct GrantAnswer {
  bool accepted = false;  // OK, not cancelled or closed
  std::string password;
  int minutes = 0;
};

struct DialogService {
  // Plain message box: the application's title, one OK button.
  std::function<void(const std::string& text)> message;
  // Warning box: warning icon, title "Предупреждение", one OK button.
  std::function<void(const std::string& text)> warning;
  // Default error box: the text as given, the application's title, error icon.
  std::function<void(const std::string& text)> error;
  // Input dialog with OK and Cancel; value holds the entry on OK.
  std::function<bool(const std::string& title, const std::string& prompt, std::string& value)> input;
  // A row of a list chosen with the keyboard or the mouse; each control is
  // named for assistive technology by its caption. Services that never ask
  // the operator leave these two out.
  std::function<ChoiceAnswer(const ChoiceDialog& dialog)> choice = {};
  // The password field first, with the focus, then the minutes; Enter is OK.
  std::function<GrantAnswer(const GrantDialog& dialog)> grant = {};
};

// Returns the service that was installed before.
DialogService SetDialogService(DialogService service);

void ShowMessage(const std::string& text);
void ShowWarning(const std::string& text);
void ShowErrorBox(const std::string& text);
bool InputQuery(const std::string& title, const std::string& prompt, std::string& value);
// Closed when no service asks.
ChoiceAnswer AskChoice(const ChoiceDialog& dialog);
// Not accepted when no service asks.
GrantAnswer AskGrant(const GrantDialog& dialog);

}  // namespace platform
