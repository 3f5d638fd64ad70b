// Labels, pictures and panels are drawn by us, so Qt would offer them to a
// screen reader as anonymous panes; a factory gives them their roles.
#include "platform/widgets/accessibility.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace platform {
namespace {

constexpr char kRoleProperty[] = "kvarelAccessibleRole";

QAccessibleInterface* ControlInterface(const QString&, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  const QVariant role = object->property(kRoleProperty);
  if (!role.isValid()) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

void SetAccessibleRole(QWidget* widget, QAccessible::Role role) {
  static const bool installed = (QAccessible::installFactory(ControlInterface), true);
  (void)installed;
  widget->setProperty(kRoleProperty, static_cast<int>(role));
}

}  // namespace platform
