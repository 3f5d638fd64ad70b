#pragma once
// The result sheets to print: per attempt one A4 page for the student and
// the operator to sign, and per test a page of the class's summary. Made by
// Qt's own PDF writer in the Liberation faces the package depends on, which
// have Cyrillic letters.
#include <map>
#include <string>
#include <vector>

#include "analysis.h"
#include "attempt.h"
#include "report.h"

// The school's heading over every sheet, from the settings file; empty when
// it says none. When the file is refused, problem says why.
std::string SchoolHeading(const std::string& settingsFile, std::string& problem);

// A page per attempt not in doubt, grouped by test, each test's summary first
// (with its analysis by SHA-256), and the attempts of a test by group,
// surname and start; handed to out a page at a time. Throws
// platform::EWriteError when the document cannot be made.
void WriteResultSheets(const ReportData& report,
                       const std::map<std::string, TestAnalysis>& analyses,
                       const std::string& heading, const ReportSink& out);

// The same, whole, of attempts at hand in their order (as OncePerAttempt
// gives them).
std::string ResultSheetsPdf(const std::vector<Attempt>& attempts, const std::string& heading);
