#include "platform/widgets/warm_up.h"

#include <fontconfig/fontconfig.h>

#include <QDBusConnection>
#include <QGuiApplication>

namespace platform {

// Qt's own FcInit later finds the configuration loaded; fontconfig guards it.
std::thread ReadFontConfiguration() {
  return std::thread([] { FcInit(); });
}

// The bridge then finds the connection made; Qt guards it.
std::thread ConnectSessionBus() {
  const QString platform = QGuiApplication::platformName();
  if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland"))) return {};
  return std::thread([] { QDBusConnection::sessionBus(); });
}

}  // namespace platform
