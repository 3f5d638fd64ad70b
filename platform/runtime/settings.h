#pragma once
// Settings kept in INI files. The program reads the system-wide one; the tool
// that sets the operator passwords writes it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Every key of the settings file.
inline constexpr const char* kOperatorPasswordsKey = "OperatorPasswords";  // the operator's password hashes
inline constexpr const char* kResultsRecordKey = "ResultsRecord";          // "false": no records
inline constexpr const char* kResultsSpoolKey = "ResultsSpool";            // the station's results folder
inline constexpr const char* kResultsFolderKey = "ResultsFolder";          // the room's share
inline constexpr const char* kTestFolderKey = "TestFolder";                // the exam session's test
inline constexpr const char* kSchoolHeadingKey = "SchoolHeading";          // the printed result sheets' heading

// Where results go when kResultsSpoolKey is not set: this folder under the
// account's data folder (~/.local/share).
inline constexpr const char* kResultsSpoolInDataFolder = "Kvarel/results";
std::string DefaultResultsSpool();

// The settings file holds a few lines; anything far larger is no such file.
inline constexpr std::uint64_t kMaxSettingsFileSize = 64u << 10;

// The INI file of the system-wide settings of Kvarel. Fixed: no environment
// variable moves it, so that nothing an account sets for its sessions chooses
// the exam's passwords, test or results folder.
std::string SystemSettingsFile();

// A settings file as the programs read it. It names the operator's passwords,
// where results go and the exam's test, so it is read only when no one but
// root can change it (see ReadRootOnlyFile).
struct SettingsFile {
  enum Outcome { Read, Missing, Refused };
  Outcome outcome = Missing;
  std::string text;              // when Read
  std::string problem;           // when Refused: why, naming the file (Russian): "файл … не прочесть: …"
  bool changedByOthers = false;  // Refused since someone but root may change it
};

// Missing only when nothing at all bears the name.
SettingsFile ReadSettingsFile(const std::string& file);

// What the administrator does about a file that someone but root may change.
inline constexpr const char* kRootOnlySettingsAdvice =
    "Файл настроек и все папки над ним должны принадлежать root, и писать в них не должен никто другой";

// The list of texts under key in an INI file's text: the key's last line in
// the [General] section or before any section. Entries are separated by commas;
// an entry in double quotes keeps its commas, and a backslash takes the next
// character as it is. Nothing when the key is not there.
std::optional<std::vector<std::string>> ParseListSetting(std::string_view ini, std::string_view key);

// The text under key in an INI file's text, found as ParseListSetting finds
// it: the whole value, commas and all; in double quotes, what they enclose.
std::optional<std::string> ParseTextSetting(std::string_view ini, std::string_view key);

// The text under key in the settings file; nothing when the file or the key is
// missing or the file is refused.
std::optional<std::string> ReadTextSetting(const std::string& file, std::string_view key);

// The INI text with the list under key in place of the key's old lines (every
// entry quoted); other lines are kept as they stand.
std::string WithListSetting(std::string_view ini, std::string_view key, const std::vector<std::string>& values);

}  // namespace platform
