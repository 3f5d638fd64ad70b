#include "report.h"

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "analysis_html.h"
#include "html_text.h"
#include "records/scores.h"
#include "records/time_left.h"

namespace {

// Counts characters, not bytes: a UTF-8 continuation byte has the bits 10xxxxxx and is skipped.
// "Тест" is 8 bytes but gives 4. Padding by size() would push columns with Russian text out of
// line.
std::size_t Width(const std::string& utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string Start(const ReportRow& a) {
  // 2026-12-15T09:41:07+03:00 reads 2026-12-15 09:41 in a table.
  std::string start = std::string(a.started.substr(0, 16));
  if (start.size() > 10) start[10] = ' ';
  return start;
}

std::string Grade(const ReportRow& a) { return a.grade ? std::to_string(*a.grade) : ""; }
std::string Done(const ReportRow& a) { return a.finished ? "да" : "нет"; }
std::string OfAsked(const ReportRow& a) {
  return std::to_string(a.answered) + " из " + std::to_string(a.asked);
}

// A record from before the answers that scored were written may not say them.
std::string RightAnswers(const ReportRow& a) {
  return a.rightAnswers ? std::to_string(*a.rightAnswers) : "";
}
std::string Points(const ReportRow& a) { return std::to_string(a.points); }

std::string Taken(const ReportRow& a) { return Clock(a.secondsTaken); }
// Said of finished attempts only: an unfinished one may still go either way.
std::string TimeOut(const ReportRow& a) { return a.finished ? (a.timedOut ? "да" : "нет") : ""; }
std::string Doubts(const ReportRow& a) { return Joined(a.doubts(), "; "); }

// Said of a continued attempt: how many times, how long it stood still, and
// the minutes the operator added.
std::string Resumed(const ReportRow& a) { return a.resumes == 0 ? "" : std::to_string(a.resumes); }
std::string Down(const ReportRow& a) { return Clock(a.secondsDown); }
std::string Extra(const ReportRow& a) { return a.extraMinutes == 0 ? "" : std::to_string(a.extraMinutes); }

// The columns of continuations and extra time stand only in a report that has
// some; a room that never needed them gets the report it always had.
const std::vector<std::string> ContinuedHeader = {"Продолжена", "Простой", "Доп. минут"};

std::vector<std::string> WithContinued(std::vector<std::string> row, const ReportRow& a, bool continued) {
  if (continued) row.insert(row.end(), {Resumed(a), Down(a), Extra(a)});
  return row;
}

// The header's counterpart of the overload above. Both must be called with the same flag for one
// table.
std::vector<std::string> WithContinued(std::vector<std::string> header, bool continued) {
  if (continued) header.insert(header.end(), ContinuedHeader.begin(), ContinuedHeader.end());
  return header;
}

std::vector<std::string> Row(const ReportRow& a, bool continued) {
  return WithContinued({std::string(a.surname), std::string(a.group), std::string(a.testName), Start(a), OfAsked(a), RightAnswers(a),
                        Points(a), Grade(a), Done(a), Taken(a), TimeOut(a)},
                       a, continued);
}

const std::vector<std::string> BaseHeader = {"Фамилия",  "Группа",    "Тест",       "Начало",
                                             "Ответов",  "Верно",     "Баллы",      "Оценка",
                                             "Завершён", "Затрачено", "Время вышло"};
std::vector<std::string> Header(bool continued) { return WithContinued(BaseHeader, continued); }
constexpr std::size_t kGradeColumn = 7, TimeOutColumn = 10;

// A doubtful attempt is shown with the files of each copy and why it is in doubt.
std::vector<std::string> DoubtRow(const ReportRow& a, bool continued) {
  std::vector<std::string> row = Row(a, continued);
  row.push_back(Joined(a.files(), ", "));
  row.push_back(Doubts(a));
  return row;
}

std::vector<std::string> DoubtHeader(bool continued) {
  std::vector<std::string> header = Header(continued);
  header.push_back("Файл");
  header.push_back("Причина");
  return header;
}

// Answered and asked are numbers of their own there, for the spreadsheet to count with.
std::vector<std::string> CsvRow(const ReportRow& a, bool continued) {
  return WithContinued(
      {std::string(a.surname), std::string(a.group), std::string(a.testName), Start(a), std::to_string(a.answered),
       std::to_string(a.asked), RightAnswers(a), Points(a), Grade(a), Done(a), Taken(a), TimeOut(a),
       std::string(a.station), Clock(a.secondsLeft), std::string(a.testSha256), Doubts(a)},
      a, continued);
}

const std::vector<std::string> CsvHeader = {
    "Фамилия", "Группа",           "Тест",          "Начало",
    "Ответов", "Вопросов",         "Верно",         "Баллы",
    "Оценка",  "Завершён",         "Затрачено",     "Время вышло",
    "Станция", "Осталось времени", "SHA-256 теста", "Сомнение"};

// The apostrophe goes on first and the quotes after it, so it ends up inside them: =a;b becomes
// "'=a;b". A text that merely starts with a minus, such as -5, gets the apostrophe as well.
std::string CsvField(const std::string& text) {
  // A spreadsheet runs a field that starts like a formula; the apostrophe keeps it text.
  const std::string field =
      !text.empty() && std::string_view("=+-@").find(text.front()) != std::string_view::npos
          ? "'" + text
          : text;
  // Only ";" separates fields here, but a comma or a tab also brings quotes, for a reader that
  // splits on those. A line break inside quotes stays part of the field.
  if (field.find_first_of(",;\t\"\r\n") == std::string::npos) return field;
  std::string quoted = "\"";
  // A quote within a quoted field is written twice: a"b;c becomes "a""b;c".
  for (char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// The format must hold exactly one conversion for a double, since snprintf can't check it against
// the argument. Output longer than 31 characters would be cut.
std::string Fixed(double value, const char* format) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The rows of one test, in order, that pass a filter.
template <typename Keep>
std::vector<const ReportRow*> RowsOf(const std::vector<const ReportRow*>& test, Keep keep) {
  std::vector<const ReportRow*> rows;
  std::copy_if(test.begin(), test.end(), std::back_inserter(rows), keep);
  return rows;
}

// Copies of one attempt count as one.
std::size_t AttemptCount(const std::vector<const ReportRow*>& rows) {
  std::set<AttemptKeyType> keys;
  for (const ReportRow* a : rows) keys.insert(a->Key());
  return keys.size();
}

// A doubtful attempt's grade gets no colour: it is not to be read as given.
void HtmlTable(const std::vector<const ReportRow*>& rows, bool doubtful, bool continued,
               const ReportSink& out) {
  std::string html = "<table class=\"attempts\">\n<tr>";
  for (const std::string& h : Header(continued)) html += "<th>" + HtmlText(h) + "</th>";
  html +=
      doubtful ? "<th>Станция</th><th>Файл</th><th>Причина</th></tr>\n" : "<th>Станция</th></tr>\n";
  out(html);
  for (const ReportRow* a : rows) {
    html = "<tr>";
    const std::vector<std::string> row = Row(*a, continued);
    // Appended piece by piece: a report of years makes a million cells.
    const auto cell = [&](const std::string& text) {
      html += HtmlText(text);
      html += "</td>";
    };
    for (std::size_t i = 0; i < row.size(); ++i) {
      // The grade on its colour and a time-out stand out; the text stays for print.
      if (i == kGradeColumn && ColourOf(a->grade) && !doubtful)
        html += "<td class=\"g" + row[i] + "\">";
      else if (i == TimeOutColumn && a->timedOut)
        html += "<td class=\"timeout\">";
      else
        html += "<td>";
      cell(row[i]);
    }
    html += "<td>";
    cell(std::string(a->station));
    if (doubtful) {
      html += "<td>";
      cell(Joined(a->files(), ", "));
      html += "<td class=\"doubt\">";
      cell(Doubts(*a));
    }
    html += "</tr>\n";
    out(html);
  }
  out("</table>\n");
}

// Bars for the grades 5 to 2, labelled with their counts.
std::string GradeChart(const std::vector<const ReportRow*>& finished) {
  std::map<int, int> count;
  for (const ReportRow* a : finished)
    if (a->grade) ++count[*a->grade];
  int most = 1;
  for (const auto& [grade, n] : count) most = std::max(most, n);
  const int height = 160, barWidth = 60, gap = 20;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    std::to_string(4 * (barWidth + gap) + gap) + "\" height=\"" +
                    std::to_string(height + 50) + "\" role=\"img\" aria-label=\"Оценки\">\n";
  int x = gap;
  for (const GradeColour& colour : kGradeColours) {
    const int grade = colour.grade;
    const int n = count[grade];
    const int bar = n * height / most;
    const int top = 20 + height - bar;
    svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(top) + "\" width=\"" +
           std::to_string(barWidth) + "\" height=\"" + std::to_string(bar) + "\" fill=\"" +
           colour.fill + "\"/>\n";
    svg += "<text x=\"" + std::to_string(x + barWidth / 2) + "\" y=\"" + std::to_string(top - 4) +
           "\" text-anchor=\"middle\">" + std::to_string(n) + "</text>\n";
    svg += "<text x=\"" + std::to_string(x + barWidth / 2) + "\" y=\"" +
           std::to_string(height + 40) + "\" text-anchor=\"middle\">" + std::to_string(grade) +
           "</text>\n";
    x += barWidth + gap;
  }
  return svg + "</svg>\n";
}

std::string QuestionTable(const std::map<int, TestTally::Asked>& tally) {
  std::vector<std::pair<int, const TestTally::Asked*>> rows;
  for (const auto& [number, t] : tally) rows.emplace_back(number, &t);
  std::stable_sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) {
    return x.second->right * y.second->asked < y.second->right * x.second->asked;
  });
  std::string html =
      "<table>\n<tr><th>Вопрос</th><th>Текст</th><th>Получили</th><th>Ответили верно</th></tr>\n";
  for (const auto& [number, t] : rows)
    html += "<tr><td>" + std::to_string(number) + "</td><td>" + HtmlText(t->text) + "</td><td>" +
            std::to_string(t->asked) + "</td><td>" +
            Fixed(100.0 * static_cast<double>(t->right) / static_cast<double>(t->asked), "%.0f") +
            " %</td></tr>\n";
  return html + "</table>\n";
}

// A teacher's "средний балл" is the mean grade; the means of right answers
// and of points are told apart, the right answers out of the questions asked
// (their mean if attempts differ) by the attempts whose records say them.
std::string Means(const std::vector<const ReportRow*>& finished) {
  double grades = 0, right = 0, asked = 0, points = 0;
  int graded = 0, counted = 0;
  std::optional<int> sameAsked;
  bool oneAsked = true;
  for (const ReportRow* a : finished) {
    if (a->grade) {
      grades += *a->grade;
      ++graded;
    }
    points += a->points;
    if (!a->rightAnswers) continue;
    right += *a->rightAnswers;
    asked += a->asked;
    ++counted;
    oneAsked = oneAsked && a->asked == sameAsked.value_or(a->asked);
    sameAsked = a->asked;
  }
  std::string html;
  if (graded > 0) html += "<p>Средняя оценка: " + Decimal(grades / graded) + "</p>\n";
  if (counted > 0)
    html += "<p>Среднее число верных ответов: " + Decimal(right / counted) + " из " +
            (oneAsked ? std::to_string(*sameAsked) : Decimal(asked / counted)) + "</p>\n";
  return html +
         "<p>Среднее число баллов: " + Decimal(points / static_cast<double>(finished.size())) +
         "</p>\n";
}

// Rows aligned in columns: their widths are found first, then each line is
// made and handed on, so that no table is held whole.
template <typename EachRow>
void Aligned(const EachRow& eachRow, const ReportSink& out) {
  std::vector<std::size_t> widths;
  eachRow([&](const std::vector<std::string>& row) {
    widths.resize(std::max(widths.size(), row.size()), 0);
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], Width(row[i]));
  });
  std::string line;
  eachRow([&](const std::vector<std::string>& row) {
    line.clear();
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      line.append(i + 1 < row.size() ? widths[i] - Width(row[i]) + 2 : 0, ' ');
    }
    // An empty last column leaves no blanks at the line's end.
    line.erase(line.find_last_not_of(' ') + 1);
    line += '\n';
    out(line);
  });
}

// Each report whole, for the attempts at hand.
template <typename Write>
std::string Whole(const Write& write) {
  std::string text;
  write([&](std::string_view piece) { text += piece; });
  return text;
}

}  // namespace

// h:mm:ss even under an hour: a spreadsheet reads "4:30" as four and a half hours.
std::string Clock(std::optional<long> seconds) {
  // An unknown time stays an empty cell, so it can't be mistaken for 0:00:00.
  if (!seconds) return "";
  char text[32];
  // 4500 seconds give 4500 / 3600 = 1 hour, 4500 / 60 % 60 = 75 % 60 = 15 minutes and 0 seconds:
  // "1:15:00". Hours are not wrapped at 24.
  std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", *seconds / 3600, *seconds / 60 % 60,
                *seconds % 60);
  return text;
}

std::vector<std::string> CsvColumns(bool continued) { return WithContinued(CsvHeader, continued); }

std::map<std::string, TestAnalysis> AnalysesOf(const ReportData& report,
                                               const std::map<std::string, TestKey>& keys) {
  std::map<std::string, TestAnalysis> analyses;
  for (const auto& [sha, test] : report.tests) {
    const auto key = keys.find(sha);
    analyses.emplace(sha, test.items.Result(key == keys.end() ? nullptr : &key->second));
  }
  return analyses;
}

void WriteAttemptTable(const ReportData& report, const ReportSink& out) {
  const bool continued = report.continued;
  Aligned(
      [&](const auto& take) {
        take(Header(continued));
        for (const ReportRow& a : report.rows)
          if (!a.doubtful()) take(Row(a, continued));
      },
      out);
  const bool anyDoubtful = std::any_of(report.rows.begin(), report.rows.end(),
                                       [](const ReportRow& a) { return a.doubtful(); });
  if (!anyDoubtful) return;
  out("\nСомнительные попытки:\n");
  Aligned(
      [&](const auto& take) {
        take(DoubtHeader(continued));
        for (const ReportRow& a : report.rows)
          if (a.doubtful()) take(DoubtRow(a, continued));
      },
      out);
}

void WriteAttemptCsv(const ReportData& report, const ReportSink& out) {
  out("\xEF\xBB\xBF");
  std::string csv;
  auto line = [&](const std::vector<std::string>& fields) {
    csv.clear();
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i) csv += ';';
      csv += CsvField(fields[i]);
    }
    csv += "\r\n";
    out(csv);
  };
  line(CsvColumns(report.continued));
  for (const ReportRow& a : report.rows) line(CsvRow(a, report.continued));
}

void WriteAttemptHtml(const ReportData& report, const std::map<std::string, TestKey>& keys,
                      const ReportSink& out) {
  // Per test, by SHA-256, its rows in order.
  std::map<std::string_view, std::vector<const ReportRow*>> byTest;
  for (const ReportRow& a : report.rows) byTest[a.testSha256].push_back(&a);
  const std::string style =
      "body{font-family:sans-serif;margin:2em}table{border-collapse:collapse;margin:1em 0}"
      "td,th{border:1px solid #999;padding:2px 8px;text-align:left}svg text{font:14px "
      "sans-serif}.attempts td{white-space:nowrap}.timeout{font-weight:bold;color:#b71c1c}"
      ".attempts td.doubt{white-space:normal;color:#b71c1c}" +
      GradeStyles() + kAnalysisStyles;
  // Nothing but this very style runs, nothing is loaded: a text from a
  // record that got past the escaping could not act.
  out("<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src " +
      PolicyHash(style) +
      "; base-uri 'none'; form-action 'none'\">\n<title>Результаты тестирования</title>\n<style>" + style +
      "</style>\n</head>\n<body>\n<h1>Результаты тестирования</h1>\n");
  const bool continued = report.continued;
  static const TestTally kNothingCounted;
  for (const auto& [sha, group] : byTest) {
    const auto doubtful = RowsOf(group, [](const ReportRow* a) { return a->doubtful(); });
    const auto finished = RowsOf(group, [](const ReportRow* a) { return a->counted(); });
    const auto unfinished =
        RowsOf(group, [](const ReportRow* a) { return !a->doubtful() && !a->finished; });
    out("<h2>Тест " + HtmlText(std::string(group.front()->testName)) +
        "</h2>\n<p>SHA-256: " + HtmlText(sha.empty() ? "нет" : std::string(sha)) + "</p>\n");
    if (!doubtful.empty()) {
      out("<h3>Сомнительные попытки: " + std::to_string(AttemptCount(doubtful)) +
          "</h3>\n<p>Записи этих попыток противоречат себе, имени своего файла или другой "
          "копии той же попытки. Каждая расходящаяся копия показана с причиной; в средние, "
          "диаграмму и таблицу вопросов они не вошли.</p>\n");
      HtmlTable(doubtful, true, continued, out);
    }
    out("<h3>Завершённые попытки: " + std::to_string(finished.size()) + "</h3>\n");
    HtmlTable(finished, false, continued, out);
    const auto tally = report.tests.find(std::string(sha));
    const TestTally& counted = tally == report.tests.end() ? kNothingCounted : tally->second;
    if (!finished.empty()) {
      out(Means(finished));
      out("<h3>Оценки</h3>\n" + GradeChart(finished));
      out("<h3>Вопросы, от самого трудного</h3>\n" + QuestionTable(counted.questions));
    }
    if (!unfinished.empty()) {
      out("<h3>Незавершённые попытки: " + std::to_string(unfinished.size()) + "</h3>\n");
      HtmlTable(unfinished, false, continued, out);
    }
    // The detail last, under what the teacher reads first.
    const auto key = keys.find(std::string(sha));
    out(AnalysisHtml(counted.items.Result(key == keys.end() ? nullptr : &key->second)));
  }
  out("</body>\n</html>\n");
}

std::string AttemptTable(const std::vector<Attempt>& attempts) {
  const ReportData report = ReportOf(attempts);
  return Whole([&](const ReportSink& out) { WriteAttemptTable(report, out); });
}

std::string AttemptCsv(const std::vector<Attempt>& attempts) {
  const ReportData report = ReportOf(attempts);
  return Whole([&](const ReportSink& out) { WriteAttemptCsv(report, out); });
}

std::string AttemptHtml(const std::vector<Attempt>& attempts, const std::map<std::string, TestKey>& keys) {
  const ReportData report = ReportOf(attempts);
  return Whole([&](const ReportSink& out) { WriteAttemptHtml(report, keys, out); });
}
