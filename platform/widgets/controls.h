#pragma once
// The window toolkit the program is written against: a form and the controls on
// it, positioned in pixels of their parent's client area. Texts are UTF-8; "\r"
// (character 13) is the line break. Qt stays behind this header.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace platform {

struct Color {
  std::uint8_t r, g, b;
  friend bool operator==(const Color&, const Color&) = default;
};
inline constexpr Color clBlack{0, 0, 0};
inline constexpr Color clWhite{255, 255, 255};
inline constexpr Color clGreen{0, 128, 0};
inline constexpr Color clTeal{0, 128, 128};
inline constexpr Color clPurple{128, 0, 128};
inline constexpr Color clScrollBar{200, 200, 200};
inline constexpr Color clBtnFace{240, 240, 240};

enum class Alignment { LeftJustify, RightJustify, Center };

class Control;
using NotifyEvent = std::function<void(Control* sender)>;
// Key is the typed character; setting it to 0 swallows it.
using KeyPressEvent = std::function<void(Control* sender, char32_t& key)>;
using CloseQueryEvent = std::function<void(Control* sender, bool& canClose)>;

// Font heights: a negative height is the character height in pixels at 96 dpi
// (the size without internal leading); sizes are points, 12 pt being -16.
struct Font {
  std::string name = "Arial Cyr";
  int height = -13;
  Color color = clBlack;
  bool bold = false;

  int Size() const;           // points
  void SetSize(int points);   // sets height
};

class Control {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  virtual void SetLeft(int left);
  virtual void SetTop(int top);
  virtual void SetWidth(int width);
  virtual void SetHeight(int height);
  void SetBounds(int left, int top, int width, int height);

  bool Visible() const;  // its own flag, whatever its parent shows
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }

  // Its own flag; a hidden control takes no input whatever this says.
  bool Enabled() const;
  void SetEnabled(bool enabled);

  bool Focused() const;
  void SetFocus();

  // A control starts with its parent's font.
  const Font& GetFont() const { return font_; }
  virtual void SetFont(const Font& font);
  void SetFontSize(int points);
  void SetFontColor(Color color);

  Control* Parent() const { return parent_; }

  int Tag = 0;

 protected:
  Control(Control* parent, QWidget* widget);
  QWidget* Widget() const { return widget_; }
  // The toolkit's widget, for the platform layer and its tests only.
  friend QWidget* WidgetOf(const Control* control);
  Font font_;

 private:
  void ApplyEnabled();

  Control* parent_;
  QWidget* widget_;
  bool enabled_ = true;
  // A control owns the controls made on it and deletes them with itself; one
  // deleted earlier leaves its parent's list.
  std::vector<Control*> children_;
};

class Label : public Control {
 public:
  explicit Label(Control* parent);
  ~Label() override;
  const std::string& Caption() const;
  void SetCaption(const std::string& caption);
  Alignment GetAlignment() const;
  void SetAlignment(Alignment alignment);
  bool WordWrap() const;
  void SetWordWrap(bool wrap);
  // A label sizes to its text whenever its text or font changes, unless AutoSize
  // is off (the fixed labels of the welcome screen).
  bool AutoSize() const;
  void SetAutoSize(bool autoSize);
  void SetTransparent(bool transparent);
  void SetFont(const Font& font) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

class Button : public Control {
 public:
  explicit Button(Control* parent);
  ~Button() override;
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  // Runs OnClick at once, as a click would.
  void Click();
  NotifyEvent OnClick;
  KeyPressEvent OnKeyPress;

 protected:
  Button(Control* parent, QWidget* widget);
};

// A push button with a 16 x 16 glyph to the right of its caption and a hint.
class BitBtn : public Button {
 public:
  explicit BitBtn(Control* parent);
  // The glyph is a picture file compiled into the program (":/..."); the colour
  // of its bottom-left pixel is drawn transparent.
  void SetGlyph(const std::string& resource);
  void SetHint(const std::string& hint);
};

class Edit : public Control {
 public:
  explicit Edit(Control* parent);
  std::string Text() const;
  void SetText(const std::string& text);
  void SetPasswordChar(char32_t passwordChar);
  NotifyEvent OnChange;
  KeyPressEvent OnKeyPress;
};

class Panel : public Control {
 public:
  explicit Panel(Control* parent);
  void SetColor(Color color);
  void SetBevelWidth(int width);  // raised bevel
};

// A picture box that draws its picture stretched over its box.
class Image : public Control {
 public:
  explicit Image(Control* parent);
  ~Image() override;
  // Loads a picture file by the decoder that its extension names. The path may
  // use "\" between folders and is matched regardless of letter case where the
  // exact name is missing. A box hint lets large pictures be decoded smaller, as
  // long as the result still covers a box of that size. Throws
  // EPictureOpenError or EPictureFormatError; a failed load keeps the old picture.
  void LoadFromFile(const std::string& path, int hintWidth = 0, int hintHeight = 0);
  // The same for the picture that path names, its bytes already in memory.
  void LoadFromBytes(const std::string& path, std::string_view bytes, int hintWidth = 0, int hintHeight = 0);
  // A picture compiled into the program (":/...").
  void LoadFromResource(const std::string& resource);
  // The loaded picture's own size, whatever it was decoded at; 0 without one.
  int PictureWidth() const;
  int PictureHeight() const;
  bool HasPicture() const;
  void SetStretch(bool stretch);
  // The colour of the bottom-left pixel is left out.
  void SetTransparent(bool transparent);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

class RadioButton : public Control {
 public:
  explicit RadioButton(Control* parent);
  bool Checked() const;
  // Checking unchecks the other radio buttons of the same parent.
  void SetChecked(bool checked);
  // Named for assistive technology (the button itself shows no caption).
  void SetAccessibleName(const std::string& name);
  // Runs each time the button becomes checked, by a click or by code.
  NotifyEvent OnClick;
};

// The main window: fixed client size, no minimise or maximise box, centred.
class Form : public Control {
 public:
  Form();
  ~Form() override;
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  void SetClientSize(int width, int height);
  int ClientWidth() const;
  int ClientHeight() const;
  // The outer width, frame included.
  int OuterWidth() const;
  void SetColor(Color color);
  // The control that gets the keyboard focus now, or when the window is shown.
  void SetActiveControl(Control* control);
  // Asks OnCloseQuery; closes when it grants.
  void Close();
  // Shows the window centred and makes it the active window.
  void ShowAndActivate();
  // Runs handler when the keys ("Ctrl+Shift+F12") are pressed while the
  // window or any control on it holds the keyboard; an open dialog keeps them.
  void AddShortcut(const std::string& keys, NotifyEvent handler);

  // The first time the window becomes the active window; never again.
  NotifyEvent OnFirstActivate;
  CloseQueryEvent OnCloseQuery;
};

}  // namespace platform
