#pragma once
// The report as a spreadsheet workbook (.xlsx) that opens with a double click:
// the attempts with numbers, dates and durations as such and the grades in
// their colours, the questions' analysis, each test's figures, and per test
// the answers chosen.
#include <map>
#include <string>

#include "analysis.h"
#include "report.h"

// The sheets' names, for the guide and the tests to find them by.
inline constexpr const char* kAttemptsSheet = "Попытки";
inline constexpr const char* kQuestionsSheet = "Вопросы";
inline constexpr const char* kTestsSheet = "Тесты";
// Followed by the test's place in the sheet of tests: "Ответы 1", "Ответы 2", ...
inline constexpr const char* kAnswersSheet = "Ответы ";

// The workbook of the report's rows as the CSV has them and each test's
// analysis by SHA-256, handed to out once it is whole; throws
// platform::EWriteError when it cannot be made.
void WriteAttemptWorkbook(const ReportData& report,
                          const std::map<std::string, TestAnalysis>& analyses,
                          const ReportSink& out);
