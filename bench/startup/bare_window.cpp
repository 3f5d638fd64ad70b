// The reference for the start-up benchmark: a bare Qt window of the program's
// client size, and nothing else.
#include <QApplication>
#include <QWidget>

#include "platform/runtime/client_area.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Тестирование"));
  window.setFixedSize(platform::kClientWidth, platform::kClientHeight);
  window.show();
  return application.exec();
}
