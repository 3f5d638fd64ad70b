// kvarel-import's readers are linear in the bank's size, whatever its shape:
// each case builds 1 MB and 16 MB of the same text (one long line, a long run
// of one character, many small questions) and reads both, in turn, a few
// rounds; medians in processor time. Target: per byte, 16 MB costs at most
// 2 x what 1 MB costs, for every case; one case also fits what it read to the
// test file, as the tool does. Exits 1 when one is missed.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "aiken.h"
#include "fitting.h"
#include "gift.h"
#include "html_text.h"
#include "moodle_xml.h"

namespace {

// Odd, so that the median is a time really measured: the second of three sorted values.
constexpr int kRounds = 3;
constexpr std::size_t kMegabyte = 1'000'000;
constexpr std::size_t kSmall = 1 * kMegabyte;
constexpr std::size_t kLarge = 16 * kMegabyte;
// The large text is 16 times the small one, so a linear reader gives a growth near 1 and a
// quadratic one near 16. A limit of 2 leaves room for noise and memory effects and still tells the
// two apart.
constexpr double kMaxPerByteGrowth = 2.0;

// piece repeated until the text between head and tail holds about size bytes.
std::string Repeated(const std::string& head, const std::string& piece, std::size_t size, const std::string& tail) {
  // The head counts towards size, the tail does not. Pieces are added whole, so a UTF-8 character
  // is never cut and the text may overshoot by less than one piece. With an empty head, a piece of
  // two backslashes and a size of 1,000,000, the result is 1,000,000 bytes and the tail.
  std::string text = head;
  // Enough for the last piece's overshoot as well, so the loop appends without moving the text.
  text.reserve(size + head.size() + tail.size() + piece.size());
  while (text.size() < size) text += piece;
  return text + tail;
}

// Gives the questions the single root element an XML document must have. Its few bytes do not grow
// with the size asked for.
std::string Quiz(const std::string& questions) { return "<?xml version=\"1.0\"?>\n<quiz>\n" + questions + "</quiz>\n"; }

// One shape of text and the reader it is meant for. The same make builds both sizes, so the two
// texts differ only in how often the piece is repeated.
struct Case {
  const char* name;
  std::function<std::string(std::size_t)> make;
  std::function<std::size_t(const std::string&)> read;  // something of the result, so that nothing is skipped
};

std::size_t Gift(const std::string& text) { return import::ReadGift(text).questions.size(); }
// The tool's whole path to the test, pictures aside.
std::size_t GiftFitted(const std::string& text) {
  // Fitting takes the questions just read, so a cost in either step that grows faster than the
  // text shows in this one figure.
  const import::FittedTest test = import::FitTest(import::ReadGift(text), {}, [](const import::SourcePicture&,
                                                                                   const std::string& stem) {
    // Answers at once with fixed contents under the stem it was given, so converting pictures adds
    // nothing to the time.
    return import::PreparedPicture{stem + ".bmp", "BM", "", ""};
  });
  return test.questions.size();
}
std::size_t Aiken(const std::string& text) { return import::ReadAiken(text).questions.size(); }
std::size_t Moodle(const std::string& text) { return import::ReadMoodleXml(text).questions.size(); }
// Counts the bytes of the plain text, as there are no questions to count here.
std::size_t Html(const std::string& text) { return import::HtmlToPlain(text, false).text.size(); }

// Most shapes put all the bulk in one place, such as one line, one attribute or one unclosed
// construct. A reader that searched or copied the rest of the text again at every piece would turn
// quadratic there, which many small questions alone might not show.
const Case kCases[] = {
    {"gift: one long question line", [](std::size_t n) { return Repeated("Q ", "слово и ещё ", n, "{=a ~b}\n"); }, Gift},
    {"gift: a line of backslashes", [](std::size_t n) { return Repeated("", "\\\\", n, "\n"); }, Gift},
    {"gift: one long answer block line",
     [](std::size_t n) { return Repeated("Q {", "=a\\{ -> b ~%50%[html]<b>c</b> #d ", n, "}\n"); }, Gift},
    {"gift read and fitted: one long question line",
     [](std::size_t n) { return Repeated("Q ", "слово и ещё ", n, "{=a ~b}\n"); }, GiftFitted},
    {"gift: many questions", [](std::size_t n) { return Repeated("", "::N::Вопрос? {=да ~нет}\n\n", n, ""); }, Gift},
    {"gift: answers left open, a blank line in each", [](std::size_t n) { return Repeated("", "Вопрос, ответы которого не закрыты {=да ~нет\n\n", n, ""); }, Gift},
    {"aiken: one long question line", [](std::size_t n) { return Repeated("", "слово ", n, "\nA) x\nB) y\nANSWER: A\n"); },
     Aiken},
    {"aiken: many questions", [](std::size_t n) { return Repeated("", "Вопрос?\nA) да\nB) нет\nANSWER: A\n\n", n, ""); },
     Aiken},
    {"moodle xml: one long text",
     [](std::size_t n) {
       // The tags are escaped, so the XML reader has to resolve references all through one text
       // element before there is any HTML in it.
       return Quiz(Repeated("<question type=\"multichoice\"><questiontext format=\"html\"><text>",
                            "&lt;p&gt;слово&lt;/p&gt; &amp; ", n,
                            "</text></questiontext><answer fraction=\"100\"><text>a</text></answer></question>"));
     },
     Moodle},
    {"moodle xml: a long file path",
     [](std::size_t n) {
       // The bulk is a single attribute value of nothing but slashes; the file's content stays a
       // few bytes at both sizes.
       return Quiz(Repeated("<question type=\"multichoice\"><questiontext><text>t</text><file path=\"", "/", n,
                            "\" name=\"a.png\" encoding=\"base64\">iVBORw==</file></questiontext></question>"));
     },
     Moodle},
    {"moodle xml: many questions",
     [](std::size_t n) {
       // Here the number of elements grows and each stays small, the opposite of the two cases
       // above.
       return Quiz(Repeated("", "<question type=\"multichoice\"><questiontext><text>Q</text></questiontext>"
                                "<answer fraction=\"100\"><text>a</text></answer></question>\n", n, ""));
     },
     Moodle},
    {"html: tags and references", [](std::size_t n) { return Repeated("", "<p>слово&nbsp;<b>и</b></p><br>", n, ""); }, Html},
    {"html: angle brackets that open no tag", [](std::size_t n) { return Repeated("", "1 < 2 ", n, ">"); }, Html},
    {"html: an unclosed comment after brackets", [](std::size_t n) { return Repeated("", "< ", n, "<!-- x"); }, Html},
};

// Time of the whole process, all its threads together, not of the wall clock, so other programs on
// the machine count little. 2 s and 500,000,000 ns give 2500 ms.
double ProcessorMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// The clock also covers freeing what was read, since read hands back only a number. That number
// goes into sink, which main prints, so the work has a visible use.
double Milliseconds(const Case& c, const std::string& text, std::size_t& sink) {
  const double start = ProcessorMilliseconds();
  sink += c.read(text);
  return ProcessorMilliseconds() - start;
}

// Takes a copy, so sorting leaves the caller's list in its order. The list must not be empty; with
// an even count the upper of the two middle values is returned.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  std::printf("reading 1 MB and 16 MB of the same text, processor time, median of %d rounds\n", kRounds);
  std::printf("%-48s %10s %10s %16s\n", "case", "1 MB ms", "16 MB ms", "per byte 16/1");
  bool ok = true;
  std::size_t sink = 0;
  for (const Case& c : kCases) {
    // Both texts are built before any timing and dropped at the end of the case, so only one pair
    // is held at a time.
    const std::string small = c.make(kSmall);
    const std::string large = c.make(kLarge);
    std::vector<double> smallMs, largeMs;
    // The sizes alternate within a round, so a slow spell of the machine tends to touch both and
    // not just one.
    for (int round = 0; round < kRounds; ++round) {
      smallMs.push_back(Milliseconds(c, small, sink));
      largeMs.push_back(Milliseconds(c, large, sink));
    }
    const double s = Median(smallMs), l = Median(largeMs);
    // Divides by the real lengths, since the texts overshoot a little. The floor of 0.01 ms keeps
    // a time too short to measure from becoming a zero divisor. With 10 ms for 1 MB, 160 ms for 16
    // MB gives 1.00 and passes; 400 ms gives 2.50 and misses.
    const double ratio = (l / large.size()) / (std::max(s, 0.01) / small.size());
    std::printf("%-48s %10.1f %10.1f %16.2f\n", c.name, s, l, ratio);
    // Shows each row when its case is done, even when the output goes to a pipe.
    std::fflush(stdout);
    // A miss is remembered but does not stop the loop, so the table is complete in either case.
    ok = ok && ratio <= kMaxPerByteGrowth;
  }
  std::printf("target: per byte 16 MB at most %.1f x 1 MB in every case (linear: about 1)\n", kMaxPerByteGrowth);
  std::printf("%s (%zu)\n", ok ? "import bench: targets met" : "import bench: TARGET MISSED", sink);
  return ok ? 0 : 1;
}
