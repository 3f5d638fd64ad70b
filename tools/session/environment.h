#pragma once
// The environment the exam runs in. The login manager's session script reads
// files of the account (~/.xsessionrc, ~/.pam_environment), so whatever it
// passes on may have been set by a student: a variable could load code into
// the program (LD_PRELOAD, QT_PLUGIN_PATH), choose the programs it starts
// (PATH) or bend its clock (TZ). Only what the display, the account and the
// language need is kept.
#include <string>
#include <vector>

inline constexpr const char* kExamPath = "/usr/local/bin:/usr/bin:/bin";

// The entries ("NAME=value") kept, each name once, and PATH=kExamPath.
std::vector<std::string> ExamEnvironment(const std::vector<std::string>& entries);

// Puts ExamEnvironment of this process's environment in its place; the
// programs started afterwards inherit it.
void UseExamEnvironment();
