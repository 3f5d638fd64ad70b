// Showing a huge introduction costs time in proportion to its length at most,
// and a 10 MB one freezes the window for well under a second: the label takes
// the text, sizes itself and the window is drawn. Two shapes of text: lines of
// an ordinary length, and one line without a break. Prints 1 MB against 10 MB
// side by side with their ratio; exits 1 when a target is missed (10 MB in
// 1 s or more, or a ratio above 15, which would mean worse than linear).
#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/widgets/application.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/widget_support.h"

namespace {

// Cyrillic text as the intro screen gets it: lines end in character 13.
std::string Introduction(std::size_t bytes, bool lineBreaks) {
  const std::string words = "Введение в тест, строка обычной длины, и ещё несколько слов";
  std::string text;
  while (text.size() < bytes) text += words + (lineBreaks ? "\r" : " ");
  return text;
}

// Best of a few: the label takes the text and the window is drawn at once.
double ShowMilliseconds(platform::Form& form, platform::Label& label, const std::string& text) {
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    label.SetCaption("");
    platform::WidgetOf(&form)->repaint();
    const auto start = std::chrono::steady_clock::now();
    label.SetCaption(text);
    platform::WidgetOf(&form)->repaint();
    QApplication::processEvents();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  platform::Application application(argc, argv);
  platform::Form form;
  form.SetClientSize(652, 449);
  platform::Label label(&form);
  platform::Font font;
  font.name = "Times New Roman";
  font.SetSize(14);
  label.SetFont(font);
  label.SetAlignment(platform::Alignment::Center);
  label.SetLeft(130);
  label.SetTop(24);
  form.ShowAndActivate();
  QApplication::processEvents();

  bool ok = true;
  for (const bool lineBreaks : {true, false}) {
    const double one = ShowMilliseconds(form, label, Introduction(1'000'000, lineBreaks));
    const double ten = ShowMilliseconds(form, label, Introduction(10'000'000, lineBreaks));
    const double ratio = ten / one;
    const char* shape = lineBreaks ? "lines of 60 characters" : "one line";
    std::printf("label, 1 MB introduction, %s:  %8.1f ms\n", shape, one);
    std::printf("label, 10 MB introduction, %s: %8.1f ms (target < 1000 ms)\n", shape, ten);
    std::printf("ratio 10 MB / 1 MB: %.2f (linear: about 10, less where the window's own cost counts)\n", ratio);
    ok = ok && ten < 1000.0 && ratio < 15.0;
  }
  std::printf("%s\n", ok ? "label bench: targets met" : "label bench: TARGET MISSED");
  return ok ? 0 : 1;
}
