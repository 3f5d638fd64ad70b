#pragma once
// The real modal boxes behind ShowMessage, ShowWarning, ShowErrorBox,
// InputQuery, AskChoice and AskGrant. Internal to the platform layer.
#include "platform/runtime/dialogs.h"

class QDialog;
class QWidget;

namespace platform {

DialogService QtDialogService();

// The window a new dialog stands over.
QWidget* DialogParent();

// Runs the dialog until it is done, holding the keyboard from its first key
// (see DialogKeys); returns its result.
int ExecActive(QDialog& dialog);

// The width that shows the dialog's whole title in a title bar.
int WidthForTitle(const QWidget& dialog);

// The operator's dialogs behind AskChoice and AskGrant.
ChoiceAnswer ShowChoice(const ChoiceDialog& dialog);
GrantAnswer ShowGrant(const GrantDialog& dialog);

}  // namespace platform
