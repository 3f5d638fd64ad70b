/*
 * Turns a fitted test into the Russian report for the teacher and into a numeric outcome. Both
 * functions look at the refusal text first: when it is set, the report stops after the left-out
 * questions and says nothing of a written test. Otherwise the counts and sections come first, then
 * the lists of losses and warnings, and the closing sentence is picked by ExitCode, so that the
 * words and the code cannot disagree.
 */
#include "report.h"

#include <sstream>

namespace import {
namespace {

// An empty list prints nothing, not even its heading, so callers pass every list without checking
// it.
void List(std::ostringstream& out, const char* heading, const std::vector<ReportLine>& lines) {
  if (lines.empty()) return;
  out << '\n' << heading << " (" << lines.size() << "):\n";
  for (const ReportLine& line : lines) out << "  - «" << line.question << "»: " << line.what << ".\n";
}

}  // namespace

std::string ImportReport(const FittedTest& test, const std::string& folder) {
  std::ostringstream out;
  out << "Вопросов в банке: " << test.inBank << ".\n";
  if (!test.refusal.empty()) {
    List(out, "Нельзя перенести", test.leftOut);
    out << '\n' << test.refusal << "\nНичего не записано.\n";
    return out.str();
  }
  out << "Записано в папку " << folder << ": вопросов " << test.questions.size() << ", рисунков "
      << test.pictures.size() << ".\n";
  out << "Задаётся вопросов: " << test.ask << ", время на тест (минут): " << test.minutes << ".\n";
  out << "Пороги оценок (баллов из " << test.ask << "): 5 — " << test.thresholds[0] << ", 4 — "
      << test.thresholds[1] << ", 3 — " << test.thresholds[2] << ".\n";
  for (const FittedSection& section : test.sections)
    out << "Раздел «" << section.title << "»: вопросов " << section.questions.size() << ", задаётся " << section.ask
        << ".\n";
  if (test.shuffleAnswers) out << "Ответы перемешиваются (Test.opt).\n";
  if (test.notChosen > 0) out << "Не выбраны параметрами --category и --first: " << test.notChosen << ".\n";
  List(out, "Не перенесены", test.leftOut);
  List(out, "Изменены", test.changed);
  List(out, "Обратите внимание", test.warnings);
  out << '\n'
      << (ExitCode(test) == 0 ? "Тест записан без потерь." : "Тест записан с потерями: они перечислены выше.")
      << '\n';
  return out.str();
}

int ExitCode(const FittedTest& test) {
  if (!test.refusal.empty()) return 2;
  // Warnings are no loss: three warnings alone give 0, a single changed line gives 1.
  return test.leftOut.empty() && test.changed.empty() ? 0 : 1;
}

}  // namespace import
