// kvarel-picture-probe PICTURE: loads the picture with the program's own loader
// and limits, from the current folder, as the window would for a question.
// Answers as picture_probe.h says: why it will not be shown in Russian, the
// loader's own text in brackets. kvarel-check runs it in the test's folder, so
// that the checker itself links no picture decoder.
#include <QCoreApplication>
#include <QGuiApplication>
#include <exception>
#include <iostream>
#include <string>

#include "platform/pictures/picture_probe.h"
#include "platform/pictures/picture.h"
#include "platform/runtime/client_area.h"
#include "platform/runtime/errors.h"

int main(int argc, char** argv) {
  if (argc != 2) return kProbeBadArguments;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The report speaks for itself; Qt's own notes would only get in its way.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  QGuiApplication application(argc, argv);
  std::string problem;
  try {
    platform::LoadPictureFile(argv[1], platform::kClientWidth, platform::kClientHeight);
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
