// Showing a huge introduction costs time in proportion to its length, and
// little more than the least a label sized to its text must do: the label
// takes the text, sizes itself and the window is drawn. Two shapes of text:
// lines of an ordinary length, and one line without a break. Side by side:
//   label  SetCaption, then the window repainted
//   plain  the text made a QString and every character's width added up,
//          each width asked of the font once (what the label does for lines
//          it does not draw)
// at 16 and 64 MB (a test file holds up to 64 MB), both far beyond a
// processor's cache, so that one does not run in cache and the other not.
// Rounds take the sizes and ways in turn; medians of the rounds, in processor
// time. Targets: per byte, 64 MB at most 2 x the cost of 16 MB, over the same
// ratio of the plain pass (linear: a machine whose memory costs more per byte
// the more a process takes, as a shared virtual one does, slows both); the
// label at most 6 x the plain pass (it holds the text three or four times
// over: as given, as drawn and as read aloud), which shaping the whole text
// would exceed many times. The milliseconds are only reported.
// Exits 1 when a target is missed.
#include <QApplication>
#include <QFontMetrics>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "platform/runtime/client_area.h"
#include "platform/widgets/application.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/widget_support.h"

namespace {

constexpr int kRounds = 5;
constexpr std::size_t kMegabyte = 1'000'000;
constexpr double kMaxPerByteGrowth = 2.0;
constexpr double kMaxOverPlain = 6.0;


// Cyrillic text as the intro screen gets it: lines end in character 13.
std::string Introduction(std::size_t bytes, bool lineBreaks) {
  const std::string words = "Введение в тест, строка обычной длины, и ещё несколько слов";
  std::string text;
  text.reserve(bytes + words.size() + 1);
  while (text.size() < bytes) text += words + (lineBreaks ? "\r" : " ");
  return text;
}

// Processor time of the thread: all the work is on it, and other programs on a
// shared machine do not count.
double ProcessorMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// The label takes the text and the window is drawn at once.
double ShowMilliseconds(platform::Form& form, platform::Label& label, const std::string& text) {
  label.SetCaption("");
  platform::WidgetOf(&form)->repaint();
  const double start = ProcessorMilliseconds();
  label.SetCaption(text);
  platform::WidgetOf(&form)->repaint();
  QApplication::processEvents();
  return ProcessorMilliseconds() - start;
}

// The width of the whole text as one row, each character's width from a table.
double PlainMilliseconds(const QFont& font, const std::string& text, long long& width) {
  const double start = ProcessorMilliseconds();
  const QFontMetrics metrics(font);
  const QString caption = QString::fromUtf8(text);
  std::vector<int> widths(0x10000, -1);
  width = 0;
  for (const QChar c : caption) {
    int& w = widths[c.unicode()];
    if (w < 0) w = metrics.horizontalAdvance(c);
    width += w;
  }
  return ProcessorMilliseconds() - start;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  platform::Application application(argc, argv);
  platform::Form form;
  form.SetClientSize(platform::kClientWidth, platform::kClientHeight);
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
  const QFont qfont = platform::WidgetOf(&label)->font();

  const std::vector<std::size_t> sizes{16 * kMegabyte, 64 * kMegabyte};
  bool ok = true;
  for (const bool lineBreaks : {true, false}) {
    std::vector<std::string> texts;
    for (const std::size_t size : sizes) texts.push_back(Introduction(size, lineBreaks));
    std::vector<std::vector<double>> shown(sizes.size()), plain(sizes.size());
    long long width = 0;
    for (int round = 0; round < kRounds; ++round) {
      for (std::size_t i = 0; i < sizes.size(); ++i) {
        // Which goes first changes from round to round.
        if (round % 2 == 0) shown[i].push_back(ShowMilliseconds(form, label, texts[i]));
        plain[i].push_back(PlainMilliseconds(qfont, texts[i], width));
        if (round % 2 != 0) shown[i].push_back(ShowMilliseconds(form, label, texts[i]));
      }
    }
    const char* shape = lineBreaks ? "lines of 60 characters" : "one line";
    double worstOverPlain = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      const double ours = Median(shown[i]);
      const double base = Median(plain[i]);
      std::printf("label, %2zu MB introduction, %s: %8.1f ms, plain pass %8.1f ms, ratio %.2f\n",
                  sizes[i] / kMegabyte, shape, ours, base, ours / base);
      worstOverPlain = std::max(worstOverPlain, ours / base);
    }
    const double perByte = (Median(shown.back()) / sizes.back()) / (Median(shown.front()) / sizes.front());
    const double plainPerByte = (Median(plain.back()) / sizes.back()) / (Median(plain.front()) / sizes.front());
    const double growth = perByte / plainPerByte;
    const bool linear = growth <= kMaxPerByteGrowth;
    const bool light = worstOverPlain <= kMaxOverPlain;
    std::printf("  per byte, 64 MB against 16 MB: label %.2f, plain pass %.2f (reported)\n", perByte, plainPerByte);
    std::printf("  the label's growth per byte over the plain pass's: %.2f (target <= %.1f; linear: about 1)  %s\n",
                growth, kMaxPerByteGrowth, linear ? "ok" : "MISSED");
    std::printf("  label against the plain pass, worst size: %.2f (target <= %.1f)  %s\n", worstOverPlain,
                kMaxOverPlain, light ? "ok" : "MISSED");
    ok = ok && linear && light && width > 0;
  }
  std::printf("%s\n", ok ? "label bench: targets met" : "label bench: TARGET MISSED");
  return ok ? 0 : 1;
}
