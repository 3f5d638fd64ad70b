// The reference for the start-up benchmark: a bare Qt window of the program's
// client size, and nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Тестирование"));
  window.setFixedSize(652, 449);
  window.show();
  return application.exec();
}
