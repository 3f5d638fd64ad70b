// kvarel-picture-probe PATH: loads the picture at PATH with the program's own
// loader and limits, as the window would for a question. Prints why it will
// not be shown (Russian, the loader's own text in brackets) and exits 1, or
// exits 0 when it will be. kvarel-check runs it, so that the checker itself
// links no picture decoder.
#include <QCoreApplication>
#include <QGuiApplication>
#include <exception>
#include <iostream>
#include <string>

#include "platform/pictures/picture.h"
#include "platform/runtime/errors.h"

namespace {

// A question's picture never gets more room than the window's client area.
constexpr int kClientWidth = 652;
constexpr int kClientHeight = 449;

std::string LoadProblem(const std::string& path) {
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The report speaks for itself; Qt's own notes would only get in its way.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  QGuiApplication application(argc, argv);
  const std::string problem = LoadProblem(argv[1]);
  std::cout << problem;
  return problem.empty() ? 0 : 1;
}
