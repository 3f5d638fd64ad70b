#include "report.h"

#include <algorithm>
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

std::size_t Width(const std::string& utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string Start(const Attempt& a) {
  // 2026-12-15T09:41:07+03:00 reads 2026-12-15 09:41 in a table.
  std::string start = a.started.substr(0, 16);
  if (start.size() > 10) start[10] = ' ';
  return start;
}

std::string Grade(const Attempt& a) { return a.grade ? std::to_string(*a.grade) : ""; }
std::string Done(const Attempt& a) { return a.finished ? "да" : "нет"; }
std::string OfAsked(const Attempt& a) {
  return std::to_string(a.answered) + " из " + std::to_string(a.asked);
}

// A record from before the answers that scored were written may not say them.
std::string RightAnswers(const Attempt& a) {
  return a.rightAnswers ? std::to_string(*a.rightAnswers) : "";
}
std::string Points(const Attempt& a) { return std::to_string(a.points); }

std::string Taken(const Attempt& a) { return Clock(SecondsTaken(a)); }
// Said of finished attempts only: an unfinished one may still go either way.
std::string TimeOut(const Attempt& a) { return a.finished ? (TimedOut(a) ? "да" : "нет") : ""; }
std::string Doubts(const Attempt& a) { return Joined(a.doubts, "; "); }

// Said of a continued attempt: how many times, how long it stood still, and
// the minutes the operator added.
std::string Resumed(const Attempt& a) { return a.resumes.empty() ? "" : std::to_string(a.resumes.size()); }
std::string Down(const Attempt& a) { return Clock(SecondsDown(a)); }
std::string Extra(const Attempt& a) { return a.extraMinutes == 0 ? "" : std::to_string(a.extraMinutes); }

const std::vector<std::string> ContinuedHeader = {"Продолжена", "Простой", "Доп. минут"};

std::vector<std::string> WithContinued(std::vector<std::string> row, const Attempt& a, bool continued) {
  if (continued) row.insert(row.end(), {Resumed(a), Down(a), Extra(a)});
  return row;
}

std::vector<std::string> WithContinued(std::vector<std::string> header, bool continued) {
  if (continued) header.insert(header.end(), ContinuedHeader.begin(), ContinuedHeader.end());
  return header;
}

std::vector<std::string> Row(const Attempt& a, bool continued) {
  return WithContinued({a.surname, a.group, TestName(a), Start(a), OfAsked(a), RightAnswers(a),
                        Points(a), Grade(a), Done(a), Taken(a), TimeOut(a)},
                       a, continued);
}

const std::vector<std::string> BaseHeader = {"Фамилия",  "Группа",    "Тест",       "Начало",
                                             "Ответов",  "Верно",     "Баллы",      "Оценка",
                                             "Завершён", "Затрачено", "Время вышло"};
std::vector<std::string> Header(bool continued) { return WithContinued(BaseHeader, continued); }
constexpr std::size_t kGradeColumn = 7, TimeOutColumn = 10;

// A doubtful attempt is shown with the files of each copy and why it is in doubt.
std::vector<std::string> DoubtRow(const Attempt& a, bool continued) {
  std::vector<std::string> row = Row(a, continued);
  row.push_back(Joined(a.files, ", "));
  row.push_back(Doubts(a));
  return row;
}

std::vector<std::string> DoubtHeader(bool continued) {
  std::vector<std::string> header = Header(continued);
  header.push_back("Файл");
  header.push_back("Причина");
  return header;
}

// Copies of one attempt count as one.
std::size_t AttemptCount(const std::vector<Attempt>& attempts) {
  std::set<AttemptKeyType> keys;
  for (const Attempt& a : attempts) keys.insert(AttemptKey(a));
  return keys.size();
}

// Answered and asked are numbers of their own there, for the spreadsheet to count with.
std::vector<std::string> CsvRow(const Attempt& a, bool continued) {
  return WithContinued(
      {a.surname, a.group, TestName(a), Start(a), std::to_string(a.answered),
       std::to_string(a.asked), RightAnswers(a), Points(a), Grade(a), Done(a), Taken(a), TimeOut(a),
       a.station, Clock(records::SecondsLeft(a.timeLeft)), a.testSha256, Doubts(a)},
      a, continued);
}

const std::vector<std::string> CsvHeader = {
    "Фамилия", "Группа",           "Тест",          "Начало",
    "Ответов", "Вопросов",         "Верно",         "Баллы",
    "Оценка",  "Завершён",         "Затрачено",     "Время вышло",
    "Станция", "Осталось времени", "SHA-256 теста", "Сомнение"};

std::string CsvField(const std::string& text) {
  // A spreadsheet runs a field that starts like a formula; the apostrophe keeps it text.
  const std::string field =
      !text.empty() && std::string_view("=+-@").find(text.front()) != std::string_view::npos
          ? "'" + text
          : text;
  if (field.find_first_of(",;\t\"\r\n") == std::string::npos) return field;
  std::string quoted = "\"";
  for (char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string Fixed(double value, const char* format) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A doubtful attempt's grade gets no colour: it is not to be read as given.
std::string HtmlTable(const std::vector<Attempt>& attempts, bool doubtful, bool continued) {
  std::string html = "<table class=\"attempts\">\n<tr>";
  for (const std::string& h : Header(continued)) html += "<th>" + HtmlText(h) + "</th>";
  html +=
      doubtful ? "<th>Станция</th><th>Файл</th><th>Причина</th></tr>\n" : "<th>Станция</th></tr>\n";
  for (const Attempt& a : attempts) {
    html += "<tr>";
    const std::vector<std::string> row = Row(a, continued);
    for (std::size_t i = 0; i < row.size(); ++i) {
      // The grade on its colour and a time-out stand out; the text stays for print.
      std::string mark;
      if (i == kGradeColumn && ColourOf(a.grade) && !doubtful) mark = "g" + row[i];
      if (i == TimeOutColumn && TimedOut(a)) mark = "timeout";
      html += (mark.empty() ? "<td>" : "<td class=\"" + mark + "\">") + HtmlText(row[i]) + "</td>";
    }
    html += "<td>" + HtmlText(a.station) + "</td>";
    if (doubtful)
      html += "<td>" + HtmlText(Joined(a.files, ", ")) + "</td><td class=\"doubt\">" + HtmlText(Doubts(a)) +
              "</td>";
    html += "</tr>\n";
  }
  return html + "</table>\n";
}

// Bars for the grades 5 to 2, labelled with their counts.
std::string GradeChart(const std::vector<Attempt>& finished) {
  std::map<int, int> count;
  for (const Attempt& a : finished)
    if (a.grade) ++count[*a.grade];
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

std::string QuestionTable(const std::vector<Attempt>& finished) {
  struct Tally {
    std::string text;
    int asked = 0, right = 0;
  };
  std::map<int, Tally> tally;
  for (const Attempt& a : finished)
    for (const records::RecordedQuestion& q : a.questions) {
      Tally& t = tally[q.number];
      t.text = q.text;
      ++t.asked;
      if (records::ScoredRight(q.score)) ++t.right;
    }
  std::vector<std::pair<int, Tally>> rows(tally.begin(), tally.end());
  std::stable_sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) {
    return static_cast<long>(x.second.right) * y.second.asked <
           static_cast<long>(y.second.right) * x.second.asked;
  });
  std::string html =
      "<table>\n<tr><th>Вопрос</th><th>Текст</th><th>Получили</th><th>Ответили верно</th></tr>\n";
  for (const auto& [number, t] : rows)
    html += "<tr><td>" + std::to_string(number) + "</td><td>" + HtmlText(t.text) + "</td><td>" +
            std::to_string(t.asked) + "</td><td>" + Fixed(100.0 * t.right / t.asked, "%.0f") +
            " %</td></tr>\n";
  return html + "</table>\n";
}

// A teacher's "средний балл" is the mean grade; the means of right answers
// and of points are told apart, the right answers out of the questions asked
// (their mean if attempts differ) by the attempts whose records say them.
std::string Means(const std::vector<Attempt>& finished) {
  double grades = 0, right = 0, asked = 0, points = 0;
  int graded = 0, counted = 0;
  std::optional<int> sameAsked;
  bool oneAsked = true;
  for (const Attempt& a : finished) {
    if (a.grade) {
      grades += *a.grade;
      ++graded;
    }
    points += a.points;
    if (!a.rightAnswers) continue;
    right += *a.rightAnswers;
    asked += a.asked;
    ++counted;
    oneAsked = oneAsked && a.asked == sameAsked.value_or(a.asked);
    sameAsked = a.asked;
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

std::string Aligned(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> widths(rows.front().size(), 0);
  for (const auto& row : rows)
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], Width(row[i]));
  std::string table;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i)
      line += row[i] + std::string(i + 1 < row.size() ? widths[i] - Width(row[i]) + 2 : 0, ' ');
    // An empty last column leaves no blanks at the line's end.
    line.erase(line.find_last_not_of(' ') + 1);
    table += line + "\n";
  }
  return table;
}

}  // namespace

std::string Clock(std::optional<long> seconds) {
  if (!seconds) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", *seconds / 3600, *seconds / 60 % 60,
                *seconds % 60);
  return text;
}

bool AnyContinued(const std::vector<Attempt>& attempts) {
  return std::any_of(attempts.begin(), attempts.end(), ContinuedOrExtended);
}

std::vector<std::string> CsvColumns(bool continued) { return WithContinued(CsvHeader, continued); }

std::string AttemptTable(const std::vector<Attempt>& attempts) {
  const bool continued = AnyContinued(attempts);
  std::vector<std::vector<std::string>> trusted = {Header(continued)}, doubtful = {DoubtHeader(continued)};
  for (const Attempt& a : attempts) {
    if (a.doubts.empty())
      trusted.push_back(Row(a, continued));
    else
      doubtful.push_back(DoubtRow(a, continued));
  }
  std::string table = Aligned(trusted);
  if (doubtful.size() > 1) table += "\nСомнительные попытки:\n" + Aligned(doubtful);
  return table;
}

std::string AttemptCsv(const std::vector<Attempt>& attempts) {
  std::string csv = "\xEF\xBB\xBF";
  auto line = [&](const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) csv += (i ? ";" : "") + CsvField(fields[i]);
    csv += "\r\n";
  };
  const bool continued = AnyContinued(attempts);
  line(CsvColumns(continued));
  for (const Attempt& a : attempts) line(CsvRow(a, continued));
  return csv;
}

std::string AttemptHtml(const std::vector<Attempt>& attempts, const std::map<std::string, TestKey>& keys) {
  std::map<std::string, std::vector<Attempt>> byTest;
  for (const Attempt& a : attempts) byTest[a.testSha256].push_back(a);
  const std::string style =
      "body{font-family:sans-serif;margin:2em}table{border-collapse:collapse;margin:1em 0}"
      "td,th{border:1px solid #999;padding:2px 8px;text-align:left}svg text{font:14px "
      "sans-serif}.attempts td{white-space:nowrap}.timeout{font-weight:bold;color:#b71c1c}"
      ".attempts td.doubt{white-space:normal;color:#b71c1c}" +
      GradeStyles() + kAnalysisStyles;
  // Nothing but this very style runs, nothing is loaded: a text from a
  // record that got past the escaping could not act.
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src " +
      PolicyHash(style) +
      "; base-uri 'none'; form-action 'none'\">\n<title>Результаты тестирования</title>\n<style>" + style +
      "</style>\n</head>\n<body>\n<h1>Результаты тестирования</h1>\n";
  const bool continued = AnyContinued(attempts);
  for (const auto& [sha, group] : byTest) {
    std::vector<Attempt> finished, unfinished, doubtful;
    for (const Attempt& a : group)
      (!a.doubts.empty() ? doubtful : a.finished ? finished : unfinished).push_back(a);
    html += "<h2>Тест " + HtmlText(TestName(group.front())) +
            "</h2>\n<p>SHA-256: " + HtmlText(sha.empty() ? "нет" : sha) + "</p>\n";
    if (!doubtful.empty())
      html += "<h3>Сомнительные попытки: " + std::to_string(AttemptCount(doubtful)) +
              "</h3>\n<p>Записи этих попыток противоречат себе, имени своего файла или другой "
              "копии той же попытки. Каждая расходящаяся копия показана с причиной; в средние, "
              "диаграмму и таблицу вопросов они не вошли.</p>\n" +
              HtmlTable(doubtful, true, continued);
    html += "<h3>Завершённые попытки: " + std::to_string(finished.size()) + "</h3>\n" +
            HtmlTable(finished, false, continued);
    if (!finished.empty()) {
      html += Means(finished);
      html += "<h3>Оценки</h3>\n" + GradeChart(finished);
      html += "<h3>Вопросы, от самого трудного</h3>\n" + QuestionTable(finished);
    }
    if (!unfinished.empty())
      html += "<h3>Незавершённые попытки: " + std::to_string(unfinished.size()) + "</h3>\n" +
              HtmlTable(unfinished, false, continued);
    // The detail last, under what the teacher reads first.
    const auto key = keys.find(sha);
    html += AnalysisHtml(AnalyseTest(finished, key == keys.end() ? nullptr : &key->second));
  }
  return html + "</body>\n</html>\n";
}
