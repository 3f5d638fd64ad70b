/*
 * Draws a report's rows as a PDF of A4 pages and passes the bytes to the sink as Qt writes them.
 * WriteResultSheets groups the rows by test, only counting the doubtful ones, and prints each
 * test's summary followed by a page per attempt. The drawing functions share the current height
 * kept in Page, so the order of their calls is the order on paper. Rows are held by pointer and
 * texts by view, so the report must stay unchanged until the document is finished.
 */
#include "result_sheets.h"

#include <QIODevice>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>

#include "html_text.h"
#include "platform/runtime/durable_file.h"
#include "platform/runtime/settings.h"
#include "report.h"
#include "sheet_page.h"

namespace {

// The local time of a record, 2026-12-15T09:41:07+03:00, as the sheet says
// its date and its time of day; the text as it stands when it is no such time.
struct LocalTime {
  std::string date, time;
};
// All six numbers must be read, or the whole text lands in both fields: "2026-12-15T09:41" gives
// only five. The zone offset is not read, so the time stays as the record's own clock showed it.
LocalTime LocalTimeOf(std::string_view record) {
  const std::string iso(record);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (std::sscanf(iso.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &year, &month, &day, &hour, &minute,
                  &second) != 6)
    return {iso, iso};
  char date[32], time[32];
  std::snprintf(date, sizeof date, "%02d.%02d.%04d", day, month, year);
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", hour, minute, second);
  return {date, time};
}

std::string Or(std::string_view text, const char* none) { return text.empty() ? none : std::string(text); }

void Heading(Page& page, const std::string& school, const std::string& title) {
  if (!school.empty()) page.Line(school, Page::Sans(12, true), Qt::AlignHCenter, 4);
  page.Line(title, Page::Sans(16, true), Qt::AlignHCenter, 6);
}

// For an unfinished attempt the row's ended is its last write, so the sheet words it that way. A
// start at 23:50 on 14.12.2026 and an end at 00:20 on the 15th print as "15.12.2026 00:20:00".
std::string Ended(const ReportRow& a) {
  if (!a.finished) return "не завершена (последняя запись " + LocalTimeOf(a.ended).time + ")";
  const LocalTime start = LocalTimeOf(a.started), end = LocalTimeOf(a.ended);
  // An attempt that ran past midnight says the day it ended.
  return end.date == start.date ? end.time : end.date + " " + end.time;
}

// One continuation with 300 seconds down reads "да, 1 раз, простой 0:05:00"; when the time down is
// unknown, that part is left out.
std::string ContinuedText(const ReportRow& a) {
  if (a.resumes == 0) return "нет";
  std::string text = "да, " + std::to_string(a.resumes) + " раз";
  if (a.secondsDown) text += ", простой " + Clock(a.secondsDown);
  return text;
}

std::string ExtraText(const ReportRow& a) {
  return a.extraMinutes == 0 ? "нет" : std::to_string(a.extraMinutes) + " мин.";
}

void Signature(Page& page, const std::string& who) {
  page.Skip(12);
  page.Cell(0, Page::kLabelWidth + 20, who, Page::Sans(11));
  page.Skip(page.LineHeight(Page::Sans(11)));
  // The rule starts 3 past the end of the label's cell, and its length takes off the same offset
  // to end at the right edge, so the two numbers change together.
  page.Rule(Page::kLabelWidth + 23, page.Width() - Page::kLabelWidth - 23);
}

void AttemptPage(Page& page, const std::string& school, const ReportRow& a) {
  Heading(page, school, "Результат тестирования");
  const LocalTime start = LocalTimeOf(a.started);
  page.Row("Фамилия", Or(a.surname, "—"), Page::Sans(13, true));
  page.Row("Группа", Or(a.group, "—"));
  page.Row("Тест", Or(a.testName, "—"));
  page.Row("Дата", start.date);
  page.Row("Начало", start.time);
  page.Row("Окончание", Ended(a));
  page.Skip(2);
  page.Row("Вопросов задано", std::to_string(a.asked));
  page.Row("Ответов дано", std::to_string(a.answered));
  // A record may lack this count, and printing 0 would claim that no answer was right.
  page.Row("Верных ответов",
           a.rightAnswers ? std::to_string(*a.rightAnswers) : "запись не говорит");
  page.Row("Баллы", std::to_string(a.points));
  page.Row("Оценка", a.grade ? std::to_string(*a.grade) : "нет", Page::Sans(13, true));
  page.Row("Затрачено времени", Or(Clock(a.secondsTaken), "—"));
  if (a.finished) page.Row("Время вышло", a.timedOut ? "да" : "нет");
  page.Row("Продолжена", ContinuedText(a));
  page.Row("Дополнительное время", ExtraText(a));
  page.Skip(2);
  page.Row("Станция", Or(a.station, "—"));
  page.Row("Попытка (id)", Or(a.id, "—"), Page::Mono(10));
  page.Row("SHA-256 теста", Or(a.testSha256, "нет"), Page::Mono(8));
  // The signatures at the foot of the page, where the sheet is signed.
  page.MoveTo(std::max(page.Y(), page.Height() - 48));
  Signature(page, "Подпись студента");
  Signature(page, "Подпись оператора");
}

// The factor 100.0 keeps the division out of whole numbers: 3 of 12 gives 25. With nothing to
// divide by, the text is empty.
std::string Share(long n, long of) {
  return of == 0 ? "" : Decimal(100.0 * static_cast<double>(n) / of, 0) + " %";
}

void GradesChart(Page& page, const std::vector<const ReportRow*>& counted) {
  std::map<int, long> count;
  for (const ReportRow* a : counted)
    if (a->grade) ++count[*a->grade];
  // Starting from 1 keeps the division below valid when no attempt has a grade.
  long most = 1;
  for (const auto& [grade, n] : count) most = std::max(most, n);
  const QFont font = Page::Sans(11);
  const double line = page.LineHeight(font), barHeight = 30, top = page.Y();
  double x = 0;
  for (const GradeColour& colour : kGradeColours) {
    // A grade nobody got is inserted here as 0, so its column keeps its place and label.
    const long n = count[colour.grade];
    page.MoveTo(top + barHeight + line);
    // The most frequent grade gets the full height and the others their proportion: counts of 2, 8
    // and 4 give 7.5, 30 and 15.
    page.Bar(x, 18, barHeight * static_cast<double>(n) / static_cast<double>(most), colour.fill);
    // The cell is 30 wide and starts 6 left of the 18-wide bar, so its centred text has the bar's
    // middle; steps of 32 leave 2 between neighbouring cells.
    page.Cell(x - 6, 30, "«" + std::to_string(colour.grade) + "»: " + std::to_string(n), font,
              Qt::AlignHCenter);
    page.MoveTo(top + barHeight + 2 * line);
    // The share is of all counted attempts, those without a grade included, so the shares can add
    // up to less than 100.
    page.Cell(x - 6, 30, Share(n, static_cast<long>(counted.size())), font, Qt::AlignHCenter);
    x += 32;
  }
  // The columns moved the height about, so it is set anew below both lines of labels for what
  // follows.
  page.MoveTo(top + barHeight + 3 * line + 4);
}

// A spread with a mean must have a median too, as that is read without asking; the deviation may
// be missing.
std::string SpreadText(const Spread& spread) {
  if (!spread.mean) return "—";
  std::string text = Decimal(*spread.mean) + " (медиана " + Decimal(*spread.median);
  if (spread.deviation) text += ", стандартное отклонение " + Decimal(*spread.deviation);
  return text + ")";
}

// The hardest first, by facility; a question whose facility cannot be said last.
void HardestQuestions(Page& page, const TestAnalysis& test) {
  // Pointers are sorted so that the analysis keeps its own order. Questions of equal facility stay
  // in that order.
  std::vector<const QuestionAnalysis*> questions;
  for (const QuestionAnalysis& q : test.questions) questions.push_back(&q);
  std::stable_sort(questions.begin(), questions.end(),
                   [](const QuestionAnalysis* x, const QuestionAnalysis* y) {
                     // Facility is a percentage, so 1000 lies past any real value and puts the
                     // unknown ones last.
                     return x->facility.value_or(1000) < y->facility.value_or(1000);
                   });
  constexpr std::size_t kShown = 10;
  page.Line(questions.size() > kShown ? "Самые трудные вопросы (" + std::to_string(kShown) +
                                            " из " + std::to_string(questions.size()) + ")"
                                      : std::string("Вопросы, от самого трудного"),
            Page::Sans(12, true));
  const QFont head = Page::Sans(9.5, true), font = Page::Sans(9.5);
  const double line = page.LineHeight(font) + 0.8;
  const double w = page.Width();
  // Number, text, s, facility, discrimination, flags.
  const double x[] = {0, 12, w - 112, w - 97, w - 75, w - 53};
  auto row = [&](const std::vector<std::string>& cells, const QFont& f) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const double right = i + 1 < std::size(x) ? x[i + 1] - 2 : w;
      page.Cell(x[i], right - x[i], cells[i], f,
                i == 0 || (i >= 2 && i <= 4) ? Qt::AlignRight : Qt::AlignLeft);
    }
    page.Skip(line);
  };
  row({"№", "Текст", "s", "Лёгкость", "Различение", "Отметки"}, head);
  for (std::size_t i = 0; i < questions.size() && i < kShown; ++i) {
    const QuestionAnalysis& q = *questions[i];
    row({std::to_string(q.number), q.text, std::to_string(q.seen),
         q.facility ? Decimal(*q.facility, 1) + " %" : "—",
         q.discrimination ? Decimal(*q.discrimination, 1) : "—", Joined(FlagTexts(q), "; ")},
        font);
  }
}

struct TestSheets {
  std::vector<const ReportRow*> shown;    // not in doubt
  std::vector<const ReportRow*> counted;  // of those, finished
  long doubtful = 0;
};

// At least one attempt must be shown, as the test's name comes from the first; the caller skips
// tests with none. Without an analysis the page ends after the counts.
void SummaryPage(Page& page, const std::string& school, const std::string& sha,
                 const TestSheets& sheets, const TestAnalysis* analysis) {
  Heading(page, school, "Сводка по классу");
  const ReportRow& first = *sheets.shown.front();
  page.Row("Тест", Or(first.testName, "—"));
  page.Row("SHA-256 теста", Or(sha, "нет"), Page::Mono(8));
  std::set<std::string> dates;
  for (const ReportRow* a : sheets.shown) dates.insert(LocalTimeOf(a->started).date);
  page.Row(dates.size() > 1 ? "Даты" : "Дата",
           Joined(std::vector<std::string>(dates.begin(), dates.end()), ", "));
  page.Row("Завершённых попыток", std::to_string(sheets.counted.size()));
  page.Row("Незавершённых попыток", std::to_string(sheets.shown.size() - sheets.counted.size()));
  if (sheets.doubtful > 0)
    page.Row("Сомнительных попыток",
             std::to_string(sheets.doubtful) + " (листов нет; причины — в отчёте)");
  page.Skip(3);
  if (!analysis) return;
  page.Line("Оценки", Page::Sans(12, true));
  GradesChart(page, sheets.counted);
  page.Row("Средняя оценка", SpreadText(analysis->grades));
  page.Row("Средняя сумма баллов", SpreadText(analysis->totals));
  page.Row("Альфа Кронбаха",
           analysis->alpha ? Decimal(*analysis->alpha, 1) : "не дана: " + analysis->alphaMissing);
  page.Skip(4);
  HardestQuestions(page, *analysis);
}

// Qt's writer writes to a device; this one hands every piece on as it comes.
class PassingOn : public QIODevice {
 public:
  // Only a reference to the sink is kept, so the sink must outlive the device. The device is
  // opened here because Qt writes only to an open one.
  explicit PassingOn(const ReportSink& out) : out_(out) { open(QIODevice::WriteOnly); }
  // Pieces already handed on cannot be changed, so Qt must not try to seek back.
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    out_(std::string_view(data, static_cast<std::size_t>(size)));
    return size;
  }

 private:
  const ReportSink& out_;
};

// The start comes last to put several attempts of one student in order of time.
bool InSheetOrder(const ReportRow* x, const ReportRow* y) {
  return std::tie(x->group, x->surname, x->started) < std::tie(y->group, y->surname, y->started);
}

}  // namespace

// A refused file fills problem and still gives an empty heading. In the other cases problem is
// left untouched, so the caller should pass it in empty.
std::string SchoolHeading(const std::string& settingsFile, std::string& problem) {
  const platform::SettingsFile settings = platform::ReadSettingsFile(settingsFile);
  if (settings.outcome == platform::SettingsFile::Refused) problem = settings.problem;
  if (settings.outcome != platform::SettingsFile::Read) return "";
  return platform::ParseTextSetting(settings.text, platform::kSchoolHeadingKey).value_or("");
}

void WriteResultSheets(const ReportData& report,
                       const std::map<std::string, TestAnalysis>& analyses,
                       const std::string& heading, const ReportSink& out) {
  // Qt lays out text only in a GUI application, and the report runs where no
  // display may be (over ssh, from cron): it draws offscreen.
  int argc = 1;
  // QGuiApplication keeps referring to argc and argv, so they are declared before it and outlive
  // it.
  char name[] = "kvarel-results";
  char* argv[] = {name, nullptr};
  std::unique_ptr<QGuiApplication> application;
  if (!QCoreApplication::instance()) {
    // Qt picks its platform while the application is constructed, so this has to be set first. An
    // application that already exists is used as it stands.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // What Qt notes while starting (no runtime folder over ssh) is nothing
    // the teacher's report has to say.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    application = std::make_unique<QGuiApplication>(argc, argv);
    qInstallMessageHandler(previous);
  }
  std::map<std::string_view, TestSheets> tests;
  for (const ReportRow& a : report.rows) {
    // A test with doubtful attempts alone gets an entry too, and is passed over when the pages are
    // made.
    TestSheets& test = tests[a.testSha256];
    if (a.doubtful()) {
      ++test.doubtful;
      continue;
    }
    test.shown.push_back(&a);
    if (a.counted()) test.counted.push_back(&a);
  }

  // Each page goes out as the next begins.
  PassingOn device(out);
  {
    // The writer and the painter live in this inner block so that both are gone before the device
    // they write through, also when an exception leaves it.
    QPdfWriter writer(&device);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(20, 15, 15, 15), QPageLayout::Millimeter));
    writer.setResolution(300);
    writer.setTitle(QStringLiteral("Результаты тестирования"));
    writer.setCreator(QStringLiteral("kvarel-results"));
    QPainter painter;
    if (!painter.begin(&writer)) throw platform::EWriteError("документ PDF не начать.");
    Page page(writer, painter);
    bool first = true;
    // Starting the painter already opens the first page, so a new one is asked for only from the
    // second on; otherwise the document would begin with a blank sheet.
    auto next = [&] {
      if (!first) writer.newPage();
      first = false;
      page.MoveTo(0);
    };
    for (auto& [sha, test] : tests) {
      if (test.shown.empty()) continue;
      // Only shown is sorted; counted keeps the report's order, which the grade chart does not
      // depend on.
      std::stable_sort(test.shown.begin(), test.shown.end(), InSheetOrder);
      const auto analysis = analyses.find(std::string(sha));
      next();
      SummaryPage(page, heading, std::string(sha), test,
                  analysis == analyses.end() ? nullptr : &analysis->second);
      for (const ReportRow* a : test.shown) {
        next();
        AttemptPage(page, heading, *a);
      }
    }
    // Nothing was printed, so a single page says so instead of leaving the document blank.
    if (first) {
      next();
      Heading(page, heading, "Результаты тестирования");
      page.Line("Попыток, которые можно напечатать, нет.", Page::Sans(11));
    }
    // Ending the painter writes out the rest of the document, so the sink has received all of it
    // only after this.
    painter.end();
  }
}

std::string ResultSheetsPdf(const std::vector<Attempt>& attempts, const std::string& heading) {
  const ReportData report = ReportOf(attempts);
  std::string pdf;
  // No keys are at hand here, so the analyses are made from the attempts alone.
  WriteResultSheets(report, AnalysesOf(report, {}), heading,
                    [&](std::string_view piece) { pdf += piece; });
  return pdf;
}
