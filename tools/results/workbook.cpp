#include "workbook.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>

#include "html_text.h"
#include "platform/runtime/durable_file.h"
#include "records/time_left.h"
#include "report.h"

namespace {

// What a cell holds and how it is shown.
struct Cell {
  enum Kind { Empty, Text, Number, Date, Duration, Percent, OneDecimal, TwoDecimals, Header };
  Kind kind = Empty;
  std::string text;
  double number = 0;
  lxw_datetime date{};
  const GradeColour* colour = nullptr;  // a grade's

  Cell() = default;
  explicit Cell(Kind k, std::string t = {}, double n = 0) : kind(k), text(std::move(t)), number(n) {}
};

// A cell holds at most 32767 characters; a longer text (a question's, many
// doubts) is cut short rather than losing the workbook.
Cell TextCell(std::string text) {
  constexpr std::size_t kMost = 32766;  // and the ellipsis
  std::size_t characters = 0, cut = 0;
  for (; cut < text.size(); ++cut)
    if ((static_cast<unsigned char>(text[cut]) & 0xC0) != 0x80 && ++characters > kMost) break;
  if (cut < text.size()) text = text.substr(0, cut) + "…";
  return Cell(Cell::Text, std::move(text));
}
Cell NumberCell(double value, Cell::Kind kind = Cell::Number) { return Cell(kind, {}, value); }
Cell NumberCell(std::optional<int> value) { return value ? NumberCell(*value) : Cell{}; }
Cell DecimalCell(std::optional<double> value, Cell::Kind kind) { return value ? NumberCell(*value, kind) : Cell{}; }
// A spreadsheet counts time in days.
Cell DurationCell(std::optional<long> seconds) {
  return seconds ? NumberCell(static_cast<double>(*seconds) / 86400, Cell::Duration) : Cell{};
}

// The record's local time as it stands, 2026-12-15T09:41:07+03:00; its text
// when it is no such time.
Cell DateCell(const std::string& time) {
  Cell cell(Cell::Date);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (std::sscanf(time.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &year, &month, &day, &hour, &minute, &second) != 6 ||
      year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
      second > 59)
    return time.empty() ? Cell{} : TextCell(time);
  cell.date = {year, static_cast<uint8_t>(month), static_cast<uint8_t>(day), static_cast<uint8_t>(hour),
               static_cast<uint8_t>(minute), static_cast<double>(second)};
  return cell;
}

// A sheet whose rows are made as they are written, so that a report of many
// attempts is never held whole: first to measure the columns, then to write.
struct Sheet {
  std::string name;
  std::vector<std::vector<Cell>> title;  // lines above the header
  std::vector<std::string> header;
  std::size_t rows = 0;
  std::function<std::vector<Cell>(std::size_t)> row;
};

// Characters, not bytes: the widths are in characters.
std::size_t Characters(const std::string& utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::size_t WidthOf(const Cell& cell) {
  switch (cell.kind) {
    case Cell::Empty:
      return 0;
    case Cell::Date:
      return 16;
    case Cell::Duration:
      return 8;
    case Cell::Number: {
      char text[32];
      return static_cast<std::size_t>(std::snprintf(text, sizeof text, "%g", cell.number));
    }
    case Cell::Percent:
    case Cell::OneDecimal:
    case Cell::TwoDecimals:
      return 7;
    default:
      return Characters(cell.text);
  }
}

// Wide enough for the longest cell, but no text runs wider than a screen.
std::vector<double> ColumnWidths(const Sheet& sheet) {
  std::vector<std::size_t> widths;
  auto fit = [&](std::size_t column, std::size_t width) {
    if (widths.size() <= column) widths.resize(column + 1, 0);
    widths[column] = std::max(widths[column], width);
  };
  for (std::size_t c = 0; c < sheet.header.size(); ++c) fit(c, Characters(sheet.header[c]));
  for (std::size_t r = 0; r < sheet.rows; ++r) {
    const std::vector<Cell> cells = sheet.row(r);
    for (std::size_t c = 0; c < cells.size(); ++c) fit(c, WidthOf(cells[c]));
  }
  std::vector<double> fitted;
  for (std::size_t width : widths) fitted.push_back(static_cast<double>(std::clamp<std::size_t>(width + 2, 6, 60)));
  return fitted;
}

// The formats a workbook's cells take, made once per workbook.
struct Formats {
  lxw_format* header;
  lxw_format* date;
  lxw_format* duration;
  lxw_format* percent;
  lxw_format* oneDecimal;
  lxw_format* twoDecimals;
  std::map<const GradeColour*, lxw_format*> grades;

  explicit Formats(lxw_workbook* book)
      : header(workbook_add_format(book)),
        date(workbook_add_format(book)),
        duration(workbook_add_format(book)),
        percent(workbook_add_format(book)),
        oneDecimal(workbook_add_format(book)),
        twoDecimals(workbook_add_format(book)) {
    if (!header || !date || !duration || !percent || !oneDecimal || !twoDecimals) return;
    format_set_bold(header);
    format_set_num_format(date, "yyyy-mm-dd hh:mm");
    // [h] keeps counting past a day instead of starting again at 0.
    format_set_num_format(duration, "[h]:mm:ss");
    format_set_num_format(percent, "0.0%");
    format_set_num_format(oneDecimal, "0.0");
    format_set_num_format(twoDecimals, "0.00");
    for (const GradeColour& colour : kGradeColours) {
      lxw_format* grade = workbook_add_format(book);
      grades[&colour] = grade;
      if (!grade) continue;
      format_set_bg_color(grade, Rgb(colour.fill));
      format_set_font_color(grade, Rgb(colour.text));
      format_set_align(grade, LXW_ALIGN_CENTER);
    }
  }

  // Every format there: the library gives none when it runs out of memory.
  bool Made() const {
    return header && date && duration && percent && oneDecimal && twoDecimals &&
           std::all_of(grades.begin(), grades.end(), [](const auto& grade) { return grade.second; });
  }

  // "#2e7d32" or "#fff" as the library's 0xRRGGBB.
  static lxw_color_t Rgb(const char* html) {
    std::string hex = html + 1;
    if (hex.size() == 3) hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
    return static_cast<lxw_color_t>(std::stoul(hex, nullptr, 16));
  }

  lxw_format* Of(const Cell& cell) const {
    if (cell.colour) return grades.at(cell.colour);
    switch (cell.kind) {
      case Cell::Header:
        return header;
      case Cell::Date:
        return date;
      case Cell::Duration:
        return duration;
      case Cell::Percent:
        return percent;
      case Cell::OneDecimal:
        return oneDecimal;
      case Cell::TwoDecimals:
        return twoDecimals;
      default:
        return nullptr;
    }
  }
};

lxw_error WriteCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const Cell& cell, const Formats& formats) {
  lxw_format* format = formats.Of(cell);
  switch (cell.kind) {
    case Cell::Empty:
      return format ? worksheet_write_blank(sheet, row, column, format) : LXW_NO_ERROR;
    case Cell::Text:
    case Cell::Header:
      // Written as a string, a text that starts with = stays text.
      return worksheet_write_string(sheet, row, column, cell.text.c_str(), format);
    case Cell::Date: {
      lxw_datetime date = cell.date;
      return worksheet_write_datetime(sheet, row, column, &date, format);
    }
    default:
      return worksheet_write_number(sheet, row, column, cell.number, format);
  }
}

lxw_error WriteSheet(lxw_workbook* book, const Sheet& sheet, const Formats& formats) {
  lxw_worksheet* out = workbook_add_worksheet(book, sheet.name.c_str());
  if (!out) return LXW_ERROR_PARAMETER_VALIDATION;
  const std::vector<double> widths = ColumnWidths(sheet);
  for (std::size_t c = 0; c < widths.size(); ++c)
    if (const lxw_error e = worksheet_set_column(out, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), widths[c],
                                                 nullptr))
      return e;
  // The header stays in sight however far the rows are scrolled.
  const auto headerRow = static_cast<lxw_row_t>(sheet.title.size());
  worksheet_freeze_panes(out, headerRow + 1, 0);
  // Printed, a sheet is as wide as the paper turned sideways, the header on every page.
  worksheet_set_landscape(out);
  worksheet_fit_to_pages(out, 1, 0);
  if (const lxw_error e = worksheet_repeat_rows(out, headerRow, headerRow)) return e;
  lxw_row_t row = 0;
  auto write = [&](const std::vector<Cell>& cells) {
    for (std::size_t c = 0; c < cells.size(); ++c)
      if (const lxw_error e = WriteCell(out, row, static_cast<lxw_col_t>(c), cells[c], formats)) return e;
    ++row;
    return LXW_NO_ERROR;
  };
  for (const std::vector<Cell>& line : sheet.title)
    if (const lxw_error e = write(line)) return e;
  std::vector<Cell> header;
  for (const std::string& h : sheet.header) header.emplace_back(Cell::Header, h);
  if (const lxw_error e = write(header)) return e;
  for (std::size_t r = 0; r < sheet.rows; ++r)
    if (const lxw_error e = write(sheet.row(r))) return e;
  return LXW_NO_ERROR;
}

// Closes, and so frees, a workbook the writing left open when it threw.
struct OpenBook {
  lxw_workbook* book;
  ~OpenBook() {
    if (book) workbook_close(book);
  }
  lxw_error Close() { return workbook_close(std::exchange(book, nullptr)); }
};

// The library's part, checked at every step: the workbook is closed however
// the writing ended.
lxw_error WriteWorkbookFile(const std::string& path, const std::string& scratch, const std::vector<Sheet>& sheets) {
  std::string tmpdir = scratch;
  // Constant memory: each row goes to the scratch folder as the next begins.
  lxw_workbook_options options{.constant_memory = LXW_TRUE, .tmpdir = tmpdir.data(), .use_zip64 = LXW_FALSE};
  OpenBook open{workbook_new_opt(path.c_str(), &options)};
  if (!open.book) return LXW_ERROR_CREATING_XLSX_FILE;
  const Formats formats(open.book);
  if (!formats.Made()) return LXW_ERROR_MEMORY_MALLOC_FAILED;
  for (const Sheet& sheet : sheets)
    if (const lxw_error error = WriteSheet(open.book, sheet, formats)) return error;
  return open.Close();
}

// The attempts as the CSV has them, each value of its own kind.
std::vector<Cell> AttemptCells(const Attempt& a, bool continued) {
  const bool timedOut = TimedOut(a);
  std::vector<Cell> cells = {TextCell(a.surname),
                             TextCell(a.group),
                             TextCell(TestName(a)),
                             DateCell(a.started),
                             NumberCell(a.answered),
                             NumberCell(a.asked),
                             NumberCell(a.rightAnswers),
                             NumberCell(a.points),
                             NumberCell(a.grade),
                             TextCell(a.finished ? "да" : "нет"),
                             DurationCell(SecondsTaken(a)),
                             a.finished ? TextCell(timedOut ? "да" : "нет") : Cell{},
                             TextCell(a.station),
                             DurationCell(records::SecondsLeft(a.timeLeft)),
                             TextCell(a.testSha256),
                             TextCell(Joined(a.doubts, "; "))};
  // A doubtful attempt's grade gets no colour, as in the HTML report.
  if (a.doubts.empty() && a.grade) cells[8].colour = ColourOf(a.grade);
  if (continued) {
    cells.push_back(a.resumes.empty() ? Cell{} : NumberCell(static_cast<double>(a.resumes.size())));
    cells.push_back(DurationCell(SecondsDown(a)));
    cells.push_back(a.extraMinutes == 0 ? Cell{} : NumberCell(a.extraMinutes));
  }
  return cells;
}

std::string Numbers(const std::vector<int>& numbers) {
  std::string list;
  for (int n : numbers) list += (list.empty() ? "" : ", ") + std::to_string(n);
  return list;
}

// A test's name and hash by SHA-256, from its first attempt.
struct TestOf {
  std::string sha, name;
  const TestAnalysis* analysis;
};

std::vector<TestOf> TestsOf(const std::vector<Attempt>& attempts, const std::map<std::string, TestAnalysis>& analyses) {
  std::vector<TestOf> tests;
  for (const auto& [sha, analysis] : analyses) {
    const auto first = std::find_if(attempts.begin(), attempts.end(),
                                    [&](const Attempt& a) { return a.testSha256 == sha && Counted(a); });
    tests.push_back({sha, TestName(*first), &analysis});
  }
  return tests;
}

Sheet QuestionsSheet(const std::vector<TestOf>& tests) {
  struct Line {
    const TestOf* test;
    const QuestionAnalysis* question;
  };
  auto lines = std::make_shared<std::vector<Line>>();
  for (const TestOf& t : tests)
    for (const QuestionAnalysis& q : t.analysis->questions) lines->push_back({&t, &q});
  return {kQuestionsSheet,
          {},
          {"Тест", "SHA-256 теста", "Вопрос", "Текст", "Получили (s)", "Наибольший балл", "Балл взят из", "Лёгкость",
           "Различение", "Отметки", "Никто не выбрал", "Неверный ответ чаще у верхней половины"},
          lines->size(),
          [lines](std::size_t r) {
            const auto& [test, q] = (*lines)[r];
            return std::vector<Cell>{
                TextCell(test->name),
                TextCell(test->sha),
                NumberCell(q->number),
                TextCell(q->text),
                NumberCell(static_cast<double>(q->seen)),
                NumberCell(q->highest),
                TextCell(q->highestFromFile ? "файла теста" : "записей"),
                DecimalCell(q->facility ? std::optional<double>(*q->facility / 100) : std::nullopt, Cell::Percent),
                DecimalCell(q->discrimination, Cell::OneDecimal),
                TextCell(Joined(FlagTexts(*q), "; ")),
                TextCell(Numbers(q->unchosen)),
                TextCell(Numbers(q->upperFavoured))};
          }};
}

Sheet TestsSheet(const std::vector<TestOf>& tests) {
  return {kTestsSheet,
          {},
          {"№", "Тест", "SHA-256 теста", "Попыток", "Сумма баллов: среднее", "медиана", "стандартное отклонение",
           "Оценка: среднее", "медиана", "стандартное отклонение", "Альфа Кронбаха", "Попыток в альфе",
           "Вопросов в альфе", "Почему альфа не дана"},
          tests.size(),
          [&tests](std::size_t r) {
            const TestAnalysis& a = *tests[r].analysis;
            return std::vector<Cell>{NumberCell(static_cast<double>(r + 1)),
                                     TextCell(tests[r].name),
                                     TextCell(tests[r].sha),
                                     NumberCell(static_cast<double>(a.attempts)),
                                     DecimalCell(a.totals.mean, Cell::TwoDecimals),
                                     DecimalCell(a.totals.median, Cell::TwoDecimals),
                                     DecimalCell(a.totals.deviation, Cell::TwoDecimals),
                                     DecimalCell(a.grades.mean, Cell::TwoDecimals),
                                     DecimalCell(a.grades.median, Cell::TwoDecimals),
                                     DecimalCell(a.grades.deviation, Cell::TwoDecimals),
                                     DecimalCell(a.alpha, Cell::OneDecimal),
                                     a.alpha ? NumberCell(static_cast<double>(a.alphaAttempts)) : Cell{},
                                     a.alpha ? NumberCell(a.alphaQuestions) : Cell{},
                                     TextCell(a.alpha ? "" : a.alphaMissing)};
          }};
}

// Per question and answer how many chose it: all, the upper and the lower half.
Sheet AnswersSheet(const TestOf& test, std::size_t place) {
  struct Line {
    const QuestionAnalysis* question;
    const AnswerChoice* choice;
  };
  auto lines = std::make_shared<std::vector<Line>>();
  for (const QuestionAnalysis& q : test.analysis->questions)
    for (const AnswerChoice& c : q.choices) lines->push_back({&q, &c});
  const TestAnalysis& a = *test.analysis;
  return {kAnswersSheet + std::to_string(place),
          {{TextCell("Тест: " + test.name)},
           {TextCell("SHA-256 теста: " + test.sha)},
           {TextCell(a.medianTotal ? "Верхняя половина — попытки с суммой баллов выше медианы " +
                                         Decimal(*a.medianTotal) + " (" + std::to_string(a.upper) +
                                         "), нижняя — ниже её (" + std::to_string(a.lower) + ")."
                                   : std::string())}},
          {"Вопрос", "Ответ", "Балл", "Выбрали", "Верхняя половина", "Нижняя половина"},
          lines->size(),
          [lines](std::size_t r) {
            const auto& [q, c] = (*lines)[r];
            return std::vector<Cell>{NumberCell(q->number),
                                     c->answer == 0 ? TextCell("нет") : NumberCell(c->answer),
                                     c->score ? NumberCell(*c->score) : TextCell("?"),
                                     NumberCell(static_cast<double>(c->all)),
                                     NumberCell(static_cast<double>(c->upper)),
                                     NumberCell(static_cast<double>(c->lower))};
          }};
}

// The workbook is a whole file only when the library has closed it; written
// in a folder of its own, its bytes then go where every report goes.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) throw platform::EWriteError("рабочую книгу не прочесть из временной папки.");
  return bytes;
}

}  // namespace

std::string AttemptWorkbook(const std::vector<Attempt>& attempts,
                            const std::map<std::string, TestAnalysis>& analyses) {
  const std::vector<TestOf> tests = TestsOf(attempts, analyses);
  const bool continued = AnyContinued(attempts);
  std::vector<Sheet> sheets = {
      {kAttemptsSheet, {}, CsvColumns(continued), attempts.size(),
       [&](std::size_t r) { return AttemptCells(attempts[r], continued); }},
      QuestionsSheet(tests), TestsSheet(tests)};
  for (std::size_t i = 0; i < tests.size(); ++i) sheets.push_back(AnswersSheet(tests[i], i + 1));

  const QTemporaryDir scratch(QDir::tempPath() + "/kvarel-results-XXXXXX");
  if (!scratch.isValid()) throw platform::EWriteError("нет временной папки для рабочей книги.");
  const std::string path = scratch.filePath("report.xlsx").toStdString();
  if (const lxw_error error = WriteWorkbookFile(path, scratch.path().toStdString(), sheets)) {
    // The library's own words, which end in a full stop.
    std::string why = lxw_strerror(error);
    if (why.empty() || why.back() != '.') why += '.';
    throw platform::EWriteError("рабочая книга не собрана: " + why);
  }
  return FileBytes(path);
}
