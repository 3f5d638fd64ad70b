#pragma once
// Settings kept in INI files. The program reads the system-wide one; the tool
// that sets the operator passwords writes it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The settings file holds a few lines; anything far larger is no such file.
inline constexpr std::uint64_t MaxSettingsFileSize = 64u << 10;

// The INI file of the system-wide settings of Kvarel.
std::string SystemSettingsFile();

// The list of texts under key in an INI file's text: the key's last line in
// the [General] section or before any section. Entries are separated by commas;
// an entry in double quotes keeps its commas, and a backslash takes the next
// character as it is. Nothing when the key is not there.
std::optional<std::vector<std::string>> ParseListSetting(std::string_view ini, std::string_view key);

// The text under key in an INI file's text, found as ParseListSetting finds
// it: the whole value, commas and all; in double quotes, what they enclose.
std::optional<std::string> ParseTextSetting(std::string_view ini, std::string_view key);

// The text under key in the settings file; nothing when the file or the key is
// missing or the file cannot be read.
std::optional<std::string> ReadTextSetting(const std::string& file, std::string_view key);

// The INI text with the list under key in place of the key's old lines (every
// entry quoted); other lines are kept as they stand.
std::string WithListSetting(std::string_view ini, std::string_view key, const std::vector<std::string>& values);

}  // namespace platform
