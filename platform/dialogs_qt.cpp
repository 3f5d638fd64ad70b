// Message, warning and error boxes with one OK button, and the input dialog.
#include "platform/dialogs_qt.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "platform/application.h"
#include "platform/widget_support.h"

namespace platform {
namespace {

constexpr int kInputMaxLength = 255;

// Texts break their lines at character 13.
QString DialogText(const std::string& text) {
  QString result = ToQString(text);
  // Pairs go first: were lone CRs replaced before them, "a\r\nb" would show an empty line between
  // a and b.
  result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  result.replace(QChar(13), QChar(10));
  return result;
}

QString ApplicationTitle() { return App() != nullptr ? ToQString(App()->Title()) : QString(); }

void ShowBox(QMessageBox::Icon icon, const QString& title, const std::string& text) {
  QMessageBox box(icon, title, DialogText(text), QMessageBox::Ok, QApplication::activeWindow());
  // Without this Qt guesses the format, and text that looks like HTML would be rendered instead of
  // shown as written.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

// value is both the text first offered and the result; it is left untouched when the dialog is
// cancelled.
bool ShowInput(const std::string& title, const std::string& prompt, std::string& value) {
  QInputDialog dialog(QApplication::activeWindow());
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(ToQString(title));
  dialog.setLabelText(DialogText(prompt));
  dialog.setTextValue(ToQString(value));
  // QInputDialog has no length setting of its own, so the limit goes on its inner line edit. It
  // also cuts a longer initial text to 255 characters.
  if (auto* edit = dialog.findChild<QLineEdit*>()) edit->setMaxLength(kInputMaxLength);
  if (dialog.exec() != QDialog::Accepted) return false;
  value = FromQString(dialog.textValue());
  return true;
}

}  // namespace

// The title is looked up at each call, so message and error boxes follow a later change of it.
DialogService QtDialogService() {
  DialogService service;
  service.message = [](const std::string& text) { ShowBox(QMessageBox::NoIcon, ApplicationTitle(), text); };
  service.warning = [](const std::string& text) {
    ShowBox(QMessageBox::Warning, QStringLiteral("Предупреждение"), text);
  };
  service.error = [](const std::string& text) { ShowBox(QMessageBox::Critical, ApplicationTitle(), text); };
  service.input = ShowInput;
  return service;
}

}  // namespace platform
