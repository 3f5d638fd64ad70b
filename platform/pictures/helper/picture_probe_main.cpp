// kvarel-picture-probe PICTURE: loads the picture with the program's own loader
// and limits, from the current folder, as the window would for a question.
// kvarel-picture-probe --stdin PICTURE: the same for the picture's bytes on
// standard input, as the window loads a sealed test's picture from memory.
// Answers as picture_probe.h says: why it will not be shown in Russian, the
// loader's own text in brackets. kvarel-check runs it in the test's folder, so
// that the checker itself links no picture decoder.
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string_view>
#include <QGuiApplication>
#include <exception>
#include <iostream>
#include <string>

#include "platform/pictures/picture_probe.h"
#include "platform/pictures/picture.h"
#include "platform/runtime/client_area.h"
#include "platform/pictures/picture_limits.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/picture_formats.h"

namespace {

// Nothing when standard input holds more than a picture file may.
std::optional<std::string> StandardInput() {
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0 ? std::optional(bytes) : std::nullopt;
    bytes.append(buffer, static_cast<std::size_t>(got));
    if (static_cast<std::int64_t>(bytes.size()) > platform::kMaxPictureFileBytes) return std::nullopt;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool fromInput = argc == 3 && std::string_view(argv[1]) == "--stdin";
  if (argc != 2 && !fromInput) return kProbeBadArguments;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The report speaks for itself; Qt's own notes would only get in its way.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  QGuiApplication application(argc, argv);
  std::string problem;
  try {
    if (!fromInput) {
      platform::LoadPictureFile(argv[1], platform::kClientWidth, platform::kClientHeight);
      return kProbeShown;
    }
    const std::optional<std::string> bytes = StandardInput();
    if (!bytes) throw platform::EPictureFormatError("The file is too large for a picture");
    platform::LoadNamedPictureBytes(argv[2], *bytes, platform::kClientWidth, platform::kClientHeight);
    return kProbeShown;
  } catch (const platform::EPictureOutsideFolder&) {
    return kProbeOutside;
  } catch (const platform::EPictureOpenError& e) {
    problem = std::string("файл не открывается (") + e.what() + ")";
  } catch (const platform::EPictureFormatError& e) {
    problem = std::string("файл не читается как рисунок (") + e.what() + ")";
  } catch (const std::exception& e) {
    problem = std::string("рисунок не загружается (") + e.what() + ")";
  }
  std::cout << problem;
  return kProbeNotShown;
}
