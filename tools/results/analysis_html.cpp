/*
 * Turns a finished TestAnalysis into one HTML fragment, computing no statistics of its own beyond
 * chart geometry. AnalysisHtml drives it: an introduction, the lines on totals, grades and alpha,
 * the chart of totals, the section and question tables, then one block per question. Small helpers
 * each return a piece of markup as a string, and the callers join the pieces in page order.
 * Grouped gives both the question table and the detailed blocks their order, so the two agree. A
 * figure that is absent is shown as a dash, a question mark or an omitted line, never as zero.
 */
#include "analysis_html.h"

#include <algorithm>

#include "html_text.h"

// These selectors pair with the class names written by FlagsHtml, ChoicesTable and
// QuestionSection, so a class renamed in one place has to be renamed in the other.
const char* const kAnalysisStyles =
    ".flag{color:#b71c1c;font-weight:bold}.few{color:#666}.item{margin:1.5em 0;padding-top:.5em;"
    "border-top:1px solid #ccc}.item h4{margin:.2em 0}.item p{margin:.3em 0}.choices td,.choices th"
    "{text-align:center;padding:1px 6px}.picture{display:flex;gap:1.5em;align-items:flex-end}";

namespace {

constexpr const char* kRightFill = "#2e7d32";    // an answer that scores
constexpr const char* kWrongFill = "#9e9e9e";    // one that does not
constexpr const char* kUnknownFill = "#90a4ae";  // neither the file nor a record says
constexpr const char* kTotalFill = "#1565c0";

std::string Number(long value) { return std::to_string(value); }

// Only the mean is tested before the median is read too, so a Spread must carry both or neither.
// The deviation is tested by itself, since it may be absent while the mean is known.
std::string SpreadLine(const char* what, const Spread& spread) {
  if (!spread.mean) return "";
  std::string line = std::string("<p>") + what + ": среднее " + Decimal(*spread.mean) + ", медиана " +
                     Decimal(*spread.median);
  if (spread.deviation) line += ", стандартное отклонение " + Decimal(*spread.deviation);
  return line + " (попыток: " + Number(spread.count) + ")</p>\n";
}

std::string AlphaLine(const TestAnalysis& test) {
  if (test.alpha)
    return "<p>Надёжность теста (альфа Кронбаха): " + Decimal(*test.alpha, 1) + " — по " +
           Number(test.alphaAttempts) + " попыткам, ответившим на все " + Number(test.alphaQuestions) +
           " заданных вопросов.</p>\n";
  return "<p>Альфа Кронбаха не дана: " + HtmlText(test.alphaMissing) + ".</p>\n";
}

std::string Rect(int x, int y, int width, int height, const char* fill) {
  return "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
         std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" fill=\"" + fill + "\"/>\n";
}

std::string Label(int x, int y, const std::string& text) {
  return "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" text-anchor=\"middle\">" +
         HtmlText(text) + "</text>\n";
}

// Leaves the svg element open: the caller appends its shapes and then the closing tag. The label
// becomes an attribute value, so it goes through HtmlText as well.
std::string SvgStart(int width, int height, const std::string& label) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
         std::to_string(height) + "\" role=\"img\" aria-label=\"" + HtmlText(label) + "\">\n";
}

// One bar per total from the lowest to the highest, empty ones too, so that
// the shape of the class shows; counts and totals labelled while they fit. A
// range wider than a page is drawn in bars of several totals each.
std::string TotalsChart(const std::map<long, long>& counts) {
  constexpr long kMostBars = 200;
  // Needs at least one total, since the first and last map entries are read at once; AnalysisHtml
  // returns before this when there are no attempts.
  const long lowest = counts.begin()->first, range = counts.rbegin()->first - lowest + 1;
  // Both divisions round up. Totals from 0 to 450 make a range of 451, so each bar takes (451 +
  // 199) / 200 = 3 totals and there are (451 + 2) / 3 = 151 bars. A range of up to 200 gives a
  // width of 1, one bar per total.
  const long width = (range + kMostBars - 1) / kMostBars, bars = (range + width - 1) / width;
  std::vector<long> n(static_cast<std::size_t>(bars), 0);
  for (const auto& [total, count] : counts) n[static_cast<std::size_t>((total - lowest) / width)] += count;
  // At least 1, because the bar heights are divided by it.
  const long most = std::max<long>(1, *std::max_element(n.begin(), n.end()));
  // Bars share about 640 pixels but stay between 3 and 36 wide. For 11 bars, 640 / 11 - 4 = 54 is
  // cut to 36; for 151 bars, 640 / 151 - 4 = 0 is raised to 3, and the picture grows wider than
  // 640 instead.
  const int bar = static_cast<int>(std::clamp<long>(640 / bars - 4, 3, 36)), gap = 4, height = 120;
  // A label every so many bars, to keep them some 28 pixels apart.
  const long every = (28 + bar + gap - 1) / (bar + gap);
  std::string svg = SvgStart(static_cast<int>(bars) * (bar + gap) + gap, height + 44, "Суммы баллов");
  for (long i = 0; i < bars; ++i) {
    const long count = n[static_cast<std::size_t>(i)];
    const int x = gap + static_cast<int>(i) * (bar + gap);
    // SVG's y runs downwards, so top is found from the height and all bars stand on y = 138. A
    // count of 3 where the most is 7 gives h = 3 * 120 / 7 = 51 and top = 87. The 18 pixels above
    // leave room for the count.
    const int h = static_cast<int>(count * height / most), top = 18 + height - h;
    svg += Rect(x, top, bar, h, kTotalFill);
    // Counts are written only when every bar has its label, which holds for up to 22 bars;
    // narrower bars would make neighbouring numbers collide.
    if (every == 1 && count > 0) svg += Label(x + bar / 2, top - 4, Number(count));
    // When a bar covers several totals, the label is the lowest of them.
    if (i % every == 0) svg += Label(x + bar / 2, height + 36, Number(lowest + i * width));
  }
  return svg + "</svg>\n";
}

const char* FillOf(const AnswerChoice& choice) {
  // A missing score must be told apart before it is read, and it gets its own colour so that an
  // unknown answer does not pass for a wrong one.
  if (!choice.score) return kUnknownFill;
  return *choice.score > 0 ? kRightFill : kWrongFill;
}

std::string AnswerName(int answer) { return answer == 0 ? "нет" : std::to_string(answer); }

std::string ChoicesChart(const QuestionAnalysis& q) {
  // Starts at 1 so that the division below holds even when nobody chose any answer.
  long most = 1;
  for (const AnswerChoice& c : q.choices) most = std::max(most, c.all);
  const int bar = 28, gap = 10, height = 60;
  const int count = static_cast<int>(q.choices.size());
  std::string svg = SvgStart(count * (bar + gap) + gap, height + 40,
                             "Выбор ответов на вопрос " + std::to_string(q.number));
  int x = gap;
  for (const AnswerChoice& c : q.choices) {
    // Scaled to the most chosen answer of this question alone, so bar heights cannot be compared
    // between questions. With 3 of at most 4, h = 3 * 60 / 4 = 45 and top = 31; the baseline is y
    // = 76.
    const int h = static_cast<int>(c.all * height / most), top = 16 + height - h;
    svg += Rect(x, top, bar, h, FillOf(c));
    svg += Label(x + bar / 2, top - 3, Number(c.all));
    svg += Label(x + bar / 2, height + 34, AnswerName(c.answer));
    x += bar + gap;
  }
  return svg + "</svg>\n";
}

std::string ChoicesTable(const QuestionAnalysis& q) {
  // The table lies on its side: each string collects one row while the loop adds a column per
  // answer, in the same order as the bars of ChoicesChart. The rows are closed only when they are
  // joined.
  std::string rows[5] = {"<tr><th>Ответ</th>", "<tr><th>Балл</th>", "<tr><th>Выбрали</th>",
                         "<tr><th>Верхняя половина</th>", "<tr><th>Нижняя половина</th>"};
  for (const AnswerChoice& c : q.choices) {
    rows[0] += "<td>" + AnswerName(c.answer) + "</td>";
    rows[1] += "<td>" + (c.score ? std::to_string(*c.score) : std::string("?")) + "</td>";
    rows[2] += "<td>" + Number(c.all) + "</td>";
    rows[3] += "<td>" + Number(c.upper) + "</td>";
    rows[4] += "<td>" + Number(c.lower) + "</td>";
  }
  std::string table = "<table class=\"choices\">\n";
  for (const std::string& row : rows) table += row + "</tr>\n";
  return table + "</table>\n";
}

std::string Answers(const std::vector<int>& answers) {
  std::string list;
  for (int answer : answers) list += (list.empty() ? "" : ", ") + std::to_string(answer);
  return list;
}

std::string FacilityText(const QuestionAnalysis& q) {
  if (!q.facility) return "—";
  return Decimal(*q.facility, 1) + " %";
}

std::string DiscriminationText(const QuestionAnalysis& q) {
  return q.discrimination ? Decimal(*q.discrimination, 1) : "—";
}

std::string FlagsHtml(const QuestionAnalysis& q) {
  const std::vector<std::string> flags = FlagTexts(q);
  // Relies on FlagTexts returning at least one text, the "too few" one, below kFewAnswers; front()
  // on an empty list would be undefined. From that number on the list may be empty, and the result
  // is then an empty string.
  if (q.seen < kFewAnswers) return "<span class=\"few\">" + HtmlText(flags.front()) + "</span>";
  std::string html;
  for (const std::string& flag : flags)
    html += (html.empty() ? "" : "; ") + std::string("<span class=\"flag\">") + HtmlText(flag) + "</span>";
  return html;
}

// The questions grouped by the sections they were drawn from, in the order
// the sections were asked, those of no section last; by number within.
std::vector<const QuestionAnalysis*> Grouped(const TestAnalysis& test) {
  // The pointers lead into test.questions, so they hold only while test lives and that vector is
  // unchanged. A question is listed only if its section is empty or equals a title in
  // test.sections.
  std::vector<const QuestionAnalysis*> grouped;
  for (const SectionAnalysis& section : test.sections)
    for (const QuestionAnalysis& q : test.questions)
      if (q.section == section.title) grouped.push_back(&q);
  for (const QuestionAnalysis& q : test.questions)
    if (q.section.empty()) grouped.push_back(&q);
  return grouped;
}

std::string Overview(const TestAnalysis& test) {
  // The section column's heading and its cells both depend on this flag, which keeps the number of
  // columns equal in every row.
  const bool sectioned = !test.sections.empty();
  std::string html = std::string("<table class=\"items\">\n<tr>") + (sectioned ? "<th>Раздел</th>" : "") +
                     "<th>Вопрос</th><th>Получили (s)</th><th>Лёгкость</th><th>Различение</th><th>Отметки</th></tr>\n";
  for (const QuestionAnalysis* q : Grouped(test))
    html += "<tr>" + (sectioned ? "<td>" + HtmlText(q->section) + "</td>" : std::string()) + "<td>" +
            std::to_string(q->number) + "</td><td>" + Number(q->seen) + "</td><td>" + FacilityText(*q) + "</td><td>" +
            DiscriminationText(*q) + "</td><td>" + FlagsHtml(*q) + "</td></tr>\n";
  return html + "</table>\n";
}

// Per section: the attempts it was asked of, the mean of its points and of
// the most its questions could give, and their share.
std::string SectionTable(const TestAnalysis& test) {
  std::string html =
      "<h4>Разделы</h4>\n<p>Средний балл — за вопросы раздела на попытку; наибольшая сумма — сколько на попытку "
      "могли дать заданные из него вопросы; доля — средний балл от неё.</p>\n<table class=\"items\">\n<tr><th>Раздел</th><th>Вопросы</th><th>Попыток</th>"
      "<th>Средний балл</th><th>Наибольшая сумма</th><th>Доля наибольшей суммы</th></tr>\n";
  for (const SectionAnalysis& section : test.sections) {
    std::string numbers;
    for (const int n : section.questions) numbers += (numbers.empty() ? "" : ", ") + std::to_string(n);
    html += "<tr><td>" + HtmlText(section.title) + "</td><td>" + numbers + "</td><td>" + Number(section.attempts) +
            "</td><td>" + Decimal(section.meanPoints) + "</td><td>" + Decimal(section.meanHighest) + "</td><td>" +
            (section.share ? Decimal(*section.share) + " %" : std::string("—")) + "</td></tr>\n";
  }
  return html + "</table>\n";
}

std::string QuestionSection(const QuestionAnalysis& q) {
  std::string html = "<div class=\"item\" id=\"item-" + std::to_string(q.number) + "\">\n<h4>Вопрос " +
                     std::to_string(q.number) + ". " + HtmlText(q.text) + "</h4>\n";
  html += "<p>Получили: " + Number(q.seen) + " · лёгкость " + FacilityText(q) + " (наибольший балл " +
          std::to_string(q.highest) + (q.highestFromFile ? "" : ", по записям") + ") · различение " +
          DiscriminationText(q) + "</p>\n";
  const std::string flags = FlagsHtml(q);
  // A question with enough attempts and no flags gets no paragraph at all, rather than a heading
  // with nothing after it.
  if (!flags.empty()) html += "<p>Отметки: " + flags + "</p>\n";
  html += "<div class=\"picture\">\n" + ChoicesChart(q) + ChoicesTable(q) + "</div>\n";
  if (!q.unchosen.empty())
    html += "<p>Никто не выбрал: " + std::string(q.unchosen.size() > 1 ? "ответы " : "ответ ") +
            Answers(q.unchosen) + ".</p>\n";
  if (!q.upperFavoured.empty())
    html += "<p>Неверный ответ, который верхняя половина выбирала чаще нижней: " + Answers(q.upperFavoured) +
            ".</p>\n";
  return html + "</div>\n";
}

}  // namespace

std::string AnalysisHtml(const TestAnalysis& test) {
  // Besides leaving out an empty analysis, this guards what follows: the median is read unchecked
  // and TotalsChart needs a total. Whoever fills TestAnalysis must set medianTotal whenever
  // attempts is not 0.
  if (test.attempts == 0) return "";
  std::string html = "<h3>Анализ вопросов</h3>\n";
  html += "<p>По " + Number(test.attempts) +
          " завершённым попыткам; сомнительные не вошли. Верхняя половина — попытки с суммой баллов выше "
          "медианы " +
          Decimal(*test.medianTotal) + " (" + Number(test.upper) + "), нижняя — ниже её (" + Number(test.lower) +
          "); попытки с суммой, равной медиане, не входят ни в одну.</p>\n";
  // One question whose highest score came from the records is enough to switch to the second text;
  // QuestionSection then marks the questions concerned.
  const bool fromFile = std::all_of(test.questions.begin(), test.questions.end(),
                                    [](const QuestionAnalysis& q) { return q.highestFromFile; });
  html += fromFile
              ? "<p>Наибольший балл вопроса и его ответы взяты из файла теста.</p>\n"
              : "<p>Файл теста с этим SHA-256 не найден по пути из записей, поэтому наибольший балл вопроса, "
                "отмеченного «по записям», — наибольший из полученных в записях, а ответы, которых никто не "
                "выбрал, видны только до последнего выбранного.</p>\n";
  html += SpreadLine("Сумма баллов", test.totals) + SpreadLine("Оценка", test.grades) + AlphaLine(test);
  html += "<h4>Суммы баллов класса</h4>\n" + TotalsChart(test.totalCounts);
  if (!test.sections.empty()) html += SectionTable(test);
  html += Overview(test);
  // Starts as nothing, which differs from every string, so the first question always opens a
  // heading in a sectioned test, even when it belongs to no section. Since Grouped keeps the
  // questions of a section together, comparing with the previous one gives each section a single
  // heading.
  std::optional<std::string> section;
  for (const QuestionAnalysis* q : Grouped(test)) {
    if (!test.sections.empty() && q->section != section)
      html += "<h4>" + (q->section.empty() ? std::string("Вне разделов") : "Раздел «" + HtmlText(q->section) + "»") +
              "</h4>\n";
    section = q->section;
    html += QuestionSection(*q);
  }
  return html;
}
