// Message, warning and error boxes with one OK button, and the input dialog.
#include "platform/widgets/dialogs_qt.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpacerItem>
#include <QTimer>
#include <algorithm>

#include "platform/widgets/application.h"
#include "platform/widgets/dialog_keys.h"
#include "platform/widgets/widget_support.h"

namespace platform {
namespace {

constexpr int kInputMaxLength = 255;
// Room a window manager's title bar takes besides the title: the menu and
// close boxes and its margins, in heights of a line of the title's font.
constexpr int kTitleBarRoomLines = 10;
// How long a closed dialog's window below waits for the focus to come back by
// itself before it takes it.
constexpr int kReclaimWaitMs = 200;

// Texts break their lines at character 13.
QString DialogText(const std::string& text) {
  QString result = ToQString(text);
  result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  result.replace(QChar(13), QChar(10));
  return result;
}

QString ApplicationTitle() { return App() != nullptr ? ToQString(App()->Title()) : QString(); }

}  // namespace

// Right after one dialog closes there may be no active window for a moment;
// the main window is then the owner, so the window manager keeps the dialog on top.
QWidget* DialogParent() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && !qobject_cast<QDialog*>(widget)) return widget;
  return nullptr;
}

// A dialog takes the keyboard as soon as it shows, even where no window
// manager hands the focus over or one refuses a window that appears unasked.
// It runs without Qt's modality, which would drop keys typed while it opens;
// DialogKeys keeps the rest of the program from input instead.
int ExecActive(QDialog& dialog) {
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint);
  dialog.setWindowModality(Qt::NonModal);
  QWidget* below = dialog.parentWidget();
  int result = QDialog::Rejected;
  bool finished = false;
  {
    DialogKeys keys(dialog);
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, [&](int answer) {
      keys.Done();
      // The keyboard goes to a window that stays, not back to the screen.
      if (below != nullptr && below->isVisible()) {
        DialogKeys::KeyboardTo(*below);
        below->activateWindow();
      }
      result = answer;
      finished = true;
      loop.quit();
    });
    QTimer::singleShot(0, &dialog, [&dialog] {
      dialog.raise();
      dialog.activateWindow();
    });
    dialog.show();
    keys.TakeWaitingKeys();
    if (!finished) loop.exec(QEventLoop::DialogExec);
    dialog.hide();
  }
  // Where the activation above went unheard, the window below takes the
  // keyboard once nobody else did: a window manager hands it back itself.
  if (below != nullptr) {
    QTimer::singleShot(kReclaimWaitMs, below, [below] {
      if (!below->isVisible() || QApplication::activeWindow() != nullptr || DialogKeys::AnyOpen()) return;
      below->raise();
      below->activateWindow();
    });
  }
  return result;
}

// A dialog sizes itself to its text; a short text would leave the title cut
// short in the title bar, which draws it in a bold face.
int WidthForTitle(const QWidget& dialog) {
  QFont titleFont = dialog.font();
  titleFont.setBold(true);
  const QFontMetrics metrics(titleFont);
  return metrics.horizontalAdvance(dialog.windowTitle()) + kTitleBarRoomLines * metrics.height();
}

namespace {

void WidenForTitle(QMessageBox& box) {
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(WidthForTitle(box), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

void ShowBox(QMessageBox::Icon icon, const QString& title, const std::string& text) {
  QMessageBox box(icon, title, DialogText(text), QMessageBox::Ok, DialogParent());
  box.setTextFormat(Qt::PlainText);
  WidenForTitle(box);
  ExecActive(box);
}

bool ShowInput(const std::string& title, const std::string& prompt, std::string& value) {
  QInputDialog dialog(DialogParent());
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(ToQString(title));
  dialog.setLabelText(DialogText(prompt));
  dialog.setTextValue(ToQString(value));
  if (auto* edit = dialog.findChild<QLineEdit*>()) edit->setMaxLength(kInputMaxLength);
  // Of a fixed size, so that no window manager offers to maximise it. Its
  // layout, made when it is first measured, must no longer set its size.
  const QSize size = dialog.sizeHint();
  if (QLayout* layout = dialog.layout()) layout->setSizeConstraint(QLayout::SetDefaultConstraint);
  dialog.setFixedSize(std::max(size.width(), WidthForTitle(dialog)), size.height());
  if (ExecActive(dialog) != QDialog::Accepted) return false;
  value = FromQString(dialog.textValue());
  return true;
}

}  // namespace

DialogService QtDialogService() {
  DialogService service;
  service.message = [](const std::string& text) { ShowBox(QMessageBox::NoIcon, ApplicationTitle(), text); };
  service.warning = [](const std::string& text) {
    ShowBox(QMessageBox::Warning, QStringLiteral("Предупреждение"), text);
  };
  service.error = [](const std::string& text) { ShowBox(QMessageBox::Critical, ApplicationTitle(), text); };
  service.input = ShowInput;
  service.choice = ShowChoice;
  service.grant = ShowGrant;
  return service;
}

}  // namespace platform
