#pragma once
// The item analysis of one test in the HTML report: the spread of totals and
// grades, Cronbach's alpha, the class's totals as a bar chart, and per question
// its figures, flags and the answers chosen as a bar chart. Drawn in inline
// SVG with no script, no style attribute and nothing loaded.
#include <string>

#include "analysis.h"

std::string AnalysisHtml(const TestAnalysis& test);

// The style rules the analysis uses, for the page's one style element.
extern const char* const kAnalysisStyles;
