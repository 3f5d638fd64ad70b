/*
 * Lays out the report and its analyses as sheets and passes them to WriteWorkbook. A sheet here is
 * a name, title lines, column headings, a row count and a function that makes row r on request, so
 * the cells of a large report need not all exist at once. Those functions hold pointers and
 * references into the report, the analyses and the list of tests, which must therefore stay alive
 * and unmoved until WriteWorkbook returns. The order of that list numbers both the rows of the
 * tests' sheet and the answer sheets.
 */
#include "workbook.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "html_text.h"
#include "records/time_left.h"
#include "report.h"
#include "xlsx_file.h"

namespace {

// The attempts as the CSV has them, each value of its own kind.
std::vector<Cell> AttemptCells(const ReportRow& a, bool continued) {
  // The order has to match CsvColumns, which gives this sheet its headings. The grade is at index
  // 8, used below for its colour, so a column put in before it moves that index too. Whether time
  // ran out is left blank for an unfinished attempt.
  std::vector<Cell> cells = {TextCell(std::string(a.surname)),
                             TextCell(std::string(a.group)),
                             TextCell(std::string(a.testName)),
                             DateCell(std::string(a.started)),
                             NumberCell(a.answered),
                             NumberCell(a.asked),
                             NumberCell(a.rightAnswers),
                             NumberCell(a.points),
                             NumberCell(a.grade),
                             TextCell(a.finished ? "да" : "нет"),
                             DurationCell(a.secondsTaken),
                             a.finished ? TextCell(a.timedOut ? "да" : "нет") : Cell{},
                             TextCell(std::string(a.station)),
                             DurationCell(a.secondsLeft),
                             TextCell(std::string(a.testSha256)),
                             TextCell(Joined(a.doubts(), "; "))};
  // A doubtful attempt's grade gets no colour, as in the HTML report.
  if (!a.doubtful() && a.grade) cells[8].colour = ColourOf(a.grade);
  // These three go last, and only when CsvColumns is given the same flag. A count of zero is left
  // blank, so that the attempts that were resumed or given extra minutes stand out.
  if (continued) {
    cells.push_back(a.resumes == 0 ? Cell{} : NumberCell(a.resumes));
    cells.push_back(DurationCell(a.secondsDown));
    cells.push_back(a.extraMinutes == 0 ? Cell{} : NumberCell(a.extraMinutes));
  }
  return cells;
}

// Joins the numbers with commas: 2 and 5 give "2, 5", and an empty list gives an empty text.
std::string Numbers(const std::vector<int>& numbers) {
  std::string list;
  for (int n : numbers) list += (list.empty() ? "" : ", ") + std::to_string(n);
  return list;
}

// A test's name and hash by SHA-256, from its first attempt.
struct TestOf {
  std::string sha, name;
  // Points into the caller's map of analyses and does not own it.
  const TestAnalysis* analysis;
};

// One entry for each analysis, in the map's order, which is by SHA-256 and not by name. The name
// comes from the first counted row of that test and stays empty when there is none.
std::vector<TestOf> TestsOf(const ReportData& report,
                            const std::map<std::string, TestAnalysis>& analyses) {
  std::vector<TestOf> tests;
  for (const auto& [sha, analysis] : analyses) {
    const auto first =
        std::find_if(report.rows.begin(), report.rows.end(),
                     [&](const ReportRow& a) { return a.testSha256 == sha && a.counted(); });
    tests.push_back({sha, first == report.rows.end() ? std::string() : std::string(first->testName),
                     &analysis});
  }
  return tests;
}

// One row for each question of each test, the tests in the order of the list.
Sheet QuestionsSheet(const std::vector<TestOf>& tests) {
  struct Line {
    const TestOf* test;
    const QuestionAnalysis* question;
  };
  // The row function outlives this call, so the list is held by a shared pointer, and copies of
  // the function share it. Its elements point into tests and the analyses, not at copies.
  auto lines = std::make_shared<std::vector<Line>>();
  for (const TestOf& t : tests)
    for (const QuestionAnalysis& q : t.analysis->questions) lines->push_back({&t, &q});
  return {kQuestionsSheet,
          {},
          {"Тест", "SHA-256 теста", "Вопрос", "Текст", "Получили (s)", "Наибольший балл",
           "Балл взят из", "Лёгкость", "Различение", "Отметки", "Никто не выбрал",
           "Неверный ответ чаще у верхней половины"},
          lines->size(),
          [lines](std::size_t r) {
            const auto& [test, q] = (*lines)[r];
            // Facility is kept out of 100 while the percent format multiplies by 100 itself, so
            // 62.5 is written as 0.625 and shown as 62.5%. A facility or discrimination without a
            // value gives an empty cell.
            return std::vector<Cell>{
                TextCell(test->name),
                TextCell(test->sha),
                NumberCell(q->number),
                TextCell(q->text),
                NumberCell(static_cast<double>(q->seen)),
                NumberCell(q->highest),
                TextCell(q->highestFromFile ? "файла теста" : "записей"),
                DecimalCell(q->facility ? std::optional<double>(*q->facility / 100) : std::nullopt,
                            Cell::Percent),
                DecimalCell(q->discrimination, Cell::OneDecimal),
                TextCell(Joined(FlagTexts(*q), "; ")),
                TextCell(Numbers(q->unchosen)),
                TextCell(Numbers(q->upperFavoured))};
          }};
}

// One row for each test. The row function refers to the caller's list itself, so a temporary list
// must not be passed here.
Sheet TestsSheet(const std::vector<TestOf>& tests) {
  return {kTestsSheet,
          {},
          {"№", "Тест", "SHA-256 теста", "Попыток", "Сумма баллов: среднее", "медиана",
           "стандартное отклонение", "Оценка: среднее", "медиана", "стандартное отклонение",
           "Альфа Кронбаха", "Попыток в альфе", "Вопросов в альфе", "Почему альфа не дана"},
          tests.size(),
          [&tests](std::size_t r) {
            const TestAnalysis& a = *tests[r].analysis;
            // The number is r + 1, the same place that names the test's answer sheet: row 0 goes
            // with "Ответы 1". Without an alpha its two counts are blank and the last column gives
            // the reason; with one, that column is empty.
            return std::vector<Cell>{
                NumberCell(static_cast<double>(r + 1)),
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
  // Pairs each question with each of its choices, so a question with four choices takes four rows.
  // The pointers lead into the analysis, and the row function needs nothing of test itself once
  // this returns.
  auto lines = std::make_shared<std::vector<Line>>();
  for (const QuestionAnalysis& q : test.analysis->questions)
    for (const AnswerChoice& c : q.choices) lines->push_back({&q, &c});
  const TestAnalysis& a = *test.analysis;
  // The title has three lines even when there is no median and the third is empty, so the headings
  // stand in the fourth row of every answer sheet.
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
            // Answer 0 is written as "нет" instead of a number, and a score that is not known as
            // "?", which keeps it apart from a real score of 0.
            return std::vector<Cell>{NumberCell(q->number),
                                     c->answer == 0 ? TextCell("нет") : NumberCell(c->answer),
                                     c->score ? NumberCell(*c->score) : TextCell("?"),
                                     NumberCell(static_cast<double>(c->all)),
                                     NumberCell(static_cast<double>(c->upper)),
                                     NumberCell(static_cast<double>(c->lower))};
          }};
}

}  // namespace

void WriteAttemptWorkbook(const ReportData& report,
                          const std::map<std::string, TestAnalysis>& analyses,
                          const ReportSink& out) {
  // Named here so that it outlives the row functions, which are called only inside WriteWorkbook.
  // It is const because growing or sorting it would break the pointers they hold.
  const std::vector<TestOf> tests = TestsOf(report, analyses);
  const bool continued = report.continued;
  std::vector<Sheet> sheets = {
      {kAttemptsSheet,
       {},
       CsvColumns(continued),
       report.rows.size(),
       [&](std::size_t r) { return AttemptCells(report.rows[r], continued); }},
      QuestionsSheet(tests),
      TestsSheet(tests)};
  // Places count from 1, as in the tests' sheet, and keep the sheet names apart even when two
  // tests share a name.
  for (std::size_t i = 0; i < tests.size(); ++i) sheets.push_back(AnswersSheet(tests[i], i + 1));
  WriteWorkbook(sheets, out);
}
