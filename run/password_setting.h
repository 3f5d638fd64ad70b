#pragma once
// Where the operator passwords come from: the system-wide settings file.
#include <string>

#include "platform/settings.h"

namespace test_ {

// Puts the setting's list of hashes into OperatorPasswords, or the default list
// when the file or the key is missing or the list holds no entry. Called at
// start-up.
void ReadOperatorPasswords(const std::string& file = platform::SystemSettingsFile());

}  // namespace test_
