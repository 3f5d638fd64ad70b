#include "picture_decoding.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <exception>

#include "platform/pictures/picture.h"
#include "platform/runtime/errors.h"

namespace {

// Metafiles are drawn with their texts, and fonts need an application.
void StartOffscreenQt() {
  if (QCoreApplication::instance() != nullptr) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The report speaks for itself; Qt's own notes would only get in its way.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  static int argc = 1;
  static char name[] = "kvarel-check";
  static char* argv[] = {name, nullptr};
  static QGuiApplication application(argc, argv);
}

// A question's picture never gets more room than the window's client area.
constexpr int kClientWidth = 652;
constexpr int kClientHeight = 449;

}  // namespace

std::string PictureLoadProblem(const std::string& path) {
  StartOffscreenQt();
  try {
    platform::LoadPictureFile(path, kClientWidth, kClientHeight);
  } catch (const platform::EPictureOpenError& e) {
    return std::string("файл не открывается (") + e.what() + ")";
  } catch (const platform::EPictureFormatError& e) {
    return std::string("файл не читается как рисунок (") + e.what() + ")";
  } catch (const std::exception& e) {
    return std::string("рисунок не загружается (") + e.what() + ")";
  }
  return "";
}
