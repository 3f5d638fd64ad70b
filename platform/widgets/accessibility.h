#pragma once
// Roles for assistive technology of the controls that Qt knows only as plain
// widgets. Internal to the platform layer.
#include <QAccessible>

class QWidget;

namespace platform {

// The widget shows itself to assistive technology in this role, its accessible
// name as its name.
void SetAccessibleRole(QWidget* widget, QAccessible::Role role);

}  // namespace platform
