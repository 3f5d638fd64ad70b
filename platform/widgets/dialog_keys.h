#pragma once
// Keys typed while dialogs open and close. The X server sends a key to the
// window that held the keyboard when it was typed: the window below while a
// dialog is still opening, a dialog that has just been closed. Qt drops keys
// for a window that a modal dialog blocks and for a window that is gone, so a
// surname typed right after the Enter that opened its dialog lost its first
// letters. Internal to the platform layer.
#include <QObject>

class QDialog;
class QEvent;
class QWidget;
class QWindow;

namespace platform {

// While it lives, dialog gets what modality would give it without losing a
// key: a key meant for another of the program's windows goes to the dialog, a
// click on another window goes nowhere and leaves the focus where it was, and
// the dialog keeps the keyboard when another window is activated. Keys typed
// after the dialog is done wait for the next dialog, or go to the focused
// control when none follows.
// The dialog must be shown without Qt's own modality.
class DialogKeys : public QObject {
 public:
  explicit DialogKeys(QDialog& dialog);
  ~DialogKeys() override;
  DialogKeys(const DialogKeys&) = delete;
  DialogKeys& operator=(const DialogKeys&) = delete;

  // Hands the dialog the keys that were waiting for it; call once it is shown.
  void TakeWaitingKeys();
  // The dialog has its answer: keys from now on wait for what comes next.
  void Done();

  // A dialog of the program is open.
  static bool AnyOpen();

  // Gives the keyboard to window at once, before a dialog above it closes:
  // a window manager asked to do so answers later, and keys typed meanwhile
  // would go to whatever window it picks, or nowhere.
  static void KeyboardTo(QWidget& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The dialog's own window, or one that opens from it (a list, a hint).
  bool IsOurs(const QWindow* window) const;

  QDialog& dialog_;
  bool done_ = false;
};

}  // namespace platform
