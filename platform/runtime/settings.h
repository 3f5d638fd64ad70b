#pragma once
// Settings kept in INI files. The program reads the system-wide one; the tool
// that sets the operator passwords writes it.
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The INI file of the system-wide settings of Kvarel.
std::string SystemSettingsFile();

// A list of texts under key; nothing when the file or the key is missing or the
// file cannot be read.
std::optional<std::vector<std::string>> ReadListSetting(const std::string& file, const std::string& key);

// A single text under key, in the same cases nothing.
std::optional<std::string> ReadTextSetting(const std::string& file, const std::string& key);

// Stores a list of texts under key, keeping the file's other keys and creating
// its folder. Throws Exception when the file cannot be written.
void WriteListSetting(const std::string& file, const std::string& key, const std::vector<std::string>& values);

}  // namespace platform
