#pragma once
// The real modal boxes behind ShowMessage, ShowWarning, ShowErrorBox and
// InputQuery. Internal to the platform layer.
#include "platform/runtime/dialogs.h"

namespace platform {

DialogService QtDialogService();

}  // namespace platform
