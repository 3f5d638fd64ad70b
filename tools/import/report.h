#pragma once
// What the import did, for the teacher: in Russian, every question left out or
// changed with its name or first words and the reason.
#include <string>

#include "fitting.h"

namespace import {

// The report of a written test, or of a refusal (nothing written).
std::string ImportReport(const FittedTest& test, const std::string& folder);

// 0 nothing lost, 1 written with losses, 2 nothing written.
int ExitCode(const FittedTest& test);

}  // namespace import
