#pragma once
// The operator passwords in force, from the system-wide settings file.
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/settings.h"

namespace test_ {

// The list in force; the default until the setting has been read.
extern std::vector<std::string> OperatorPasswords;

// Puts the setting's list of hashes into OperatorPasswords; the default list
// only when there is no settings file. A file whose passwords do not hold
// leaves the list empty and raises Exception with a text that names the file
// and the reason. Called at start-up.
void ReadOperatorPasswords(const std::string& file = platform::SystemSettingsFile());

// The whole entry matches one of the passwords in force.
bool OperatorPasswordAccepted(std::string_view entry);

// Overwrites the text, and whatever a longer text left in the same buffer,
// before letting it go.
void Wipe(std::string& secret);

}  // namespace test_
