// The reference for the countdown benchmark: a bare Qt window of the program's
// client size whose one label shows a countdown, set by a timer once a second,
// and nothing else.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "platform/runtime/client_area.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Счёт"));
  window.setFixedSize(platform::kClientWidth, platform::kClientHeight);
  QLabel label(&window);
  label.setGeometry(130, 400, 300, 24);
  int left = 30 * 60;
  const auto show = [&] {
    // As the program shows it: the colon on odd seconds only.
    const int sec = left % 60;
    label.setText(QStringLiteral("До конца теста %1%2%3")
                      .arg(left / 60)
                      .arg(sec % 2 ? QStringLiteral(":") : QStringLiteral(" "))
                      .arg(sec, 2, 10, QLatin1Char('0')));
    --left;
  };
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, show);
  show();
  timer.start(1000);
  window.show();
  return application.exec();
}
