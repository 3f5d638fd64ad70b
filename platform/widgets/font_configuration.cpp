#include "platform/widgets/font_configuration.h"

#include <fontconfig/fontconfig.h>

namespace platform {

// Qt's own FcInit later finds the configuration loaded; fontconfig guards it.
std::thread ReadFontConfiguration() {
  return std::thread([] { FcInit(); });
}

}  // namespace platform
