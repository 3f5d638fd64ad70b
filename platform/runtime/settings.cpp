/*
 * Looks up and replaces single keys in INI text. A file is loaded whole through ReadRootOnlyFile,
 * and the parsers then work on its text alone. A lookup walks the lines with IniLines, which
 * remembers the current section, and the last line setting the key wins; its raw value is then
 * split as a list or taken as one text. WithListSetting repeats that walk to rewrite the text,
 * quoting entries so that SplitList gives them back.
 */
#include "platform/runtime/settings.h"

#include <QStandardPaths>
#include <algorithm>
#include <cctype>

#include "platform/runtime/regular_file.h"

namespace platform {
namespace {

// The carriage return counts as a blank, so lines of a CRLF file, cut at the line feed only, lose
// it when trimmed.
constexpr std::string_view kBlanks = " \t\r";

std::string_view Trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(kBlanks) - start + 1);
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool IsGeneralHeader(std::string_view line) { return SameLetters(Trimmed(line), "[General]"); }

// Walks an INI text line by line, knowing whether a line stands among the
// keys without a section ([General] is the same place).
class IniLines {
 public:
  explicit IniLines(std::string_view ini) : rest_(ini) {}

  // Updates the section along with the line, so ValueOf must be asked about this line before the
  // next call. An unterminated last line is still given, and a final line feed adds no empty one:
  // "a\nb" and "a\nb\n" both give two lines.
  bool Next(std::string_view& line) {
    if (done_ || rest_.empty()) return false;
    const std::size_t end = rest_.find('\n');
    line = rest_.substr(0, end);
    if (end == std::string_view::npos) done_ = true;
    else rest_.remove_prefix(end + 1);
    const std::string_view text = Trimmed(line);
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') general_ = IsGeneralHeader(text);
    return true;
  }

  // The value when the line sets key among the general keys.
  std::optional<std::string_view> ValueOf(std::string_view line, std::string_view key) const {
    const std::string_view text = Trimmed(line);
    if (!general_ || text.empty() || text.front() == ';' || text.front() == '#' || text.front() == '[') return {};
    // Only the first equals sign divides: a=b=c gives the key a the value b=c. The key's case
    // matters, unlike that of [General].
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || Trimmed(text.substr(0, equals)) != key) return {};
    return Trimmed(text.substr(equals + 1));
  }

 private:
  std::string_view rest_;
  bool general_ = true;
  bool done_ = false;
};

// Blanks around an entry are dropped, blanks inside quotes kept.
std::vector<std::string> SplitList(std::string_view value) {
  std::vector<std::string> entries;
  std::string entry;
  std::size_t kept = 0;  // entry's characters that no blank may be trimmed from
  bool quoted = false;
  // An entry "a " in quotes with two blanks after it arrives as a and three blanks, with kept at
  // 2; trimming to the last letter would leave 1, so the larger number saves the quoted blank.
  const auto finish = [&] {
    const std::size_t last = entry.find_last_not_of(kBlanks);
    entry.resize(std::max(kept, last == std::string::npos ? 0 : last + 1));
    entries.push_back(std::move(entry));
    entry.clear();
    kept = 0;
  };
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      finish();
    } else if (quoted || !entry.empty() || kBlanks.find(c) == std::string_view::npos) {
      // The character after a backslash is added unexamined, so an escaped quote or comma neither
      // toggles quoting nor ends the entry. A backslash that ends the value stands for itself.
      entry += c == '\\' && i + 1 < value.size() ? value[++i] : c;
      if (quoted || c == '\\') kept = entry.size();
    }
  }
  // The last entry has no comma to finish it. An empty value thus gives one empty entry, so the
  // list is never empty and ParseTextSetting may call front().
  finish();
  return entries;
}

// The key's value as the file writes it, from its last line.
std::optional<std::string_view> RawValue(std::string_view ini, std::string_view key) {
  std::optional<std::string_view> found;
  IniLines lines(ini);
  for (std::string_view line; lines.Next(line);)
    if (const auto value = lines.ValueOf(line, key)) found = value;
  return found;
}

// Escapes what SplitList would take for a closing quote or an escape: a"b is written "a\"b".
std::string Quoted(const std::string& value) {
  std::string text = "\"";
  for (const char c : value) {
    if (c == '"' || c == '\\') text += '\\';
    text += c;
  }
  return text + '"';
}

}  // namespace

std::string SystemSettingsFile() { return "/etc/xdg/Kvarel/Kvarel.ini"; }

SettingsFile ReadSettingsFile(const std::string& file) {
  FileContents contents = ReadRootOnlyFile(file, kMaxSettingsFileSize);
  SettingsFile settings;
  switch (contents.outcome) {
    case FileContents::Read:
      settings.outcome = SettingsFile::Read;
      settings.text = std::move(contents.bytes);
      break;
    case FileContents::Missing:
      break;
    case FileContents::NotRootOnly:
      settings.outcome = SettingsFile::Refused;
      settings.changedByOthers = true;
      settings.problem = "файл " + file + " может изменить не только root: " + contents.changedBy;
      break;
    // Whatever else kept the file from being read is a refusal with a reason, so that it does not
    // pass for a missing file.
    default:
      settings.outcome = SettingsFile::Refused;
      settings.problem = "файл " + file + " не прочесть: " + WhyNotRead(contents, kMaxSettingsFileSize);
      break;
  }
  return settings;
}

std::optional<std::vector<std::string>> ParseListSetting(std::string_view ini, std::string_view key) {
  const auto found = RawValue(ini, key);
  if (!found) return std::nullopt;
  return SplitList(*found);
}

std::optional<std::string> ParseTextSetting(std::string_view ini, std::string_view key) {
  const auto found = RawValue(ini, key);
  if (!found) return std::nullopt;
  if (found->size() >= 2 && found->front() == '"' && found->back() == '"') return SplitList(*found).front();
  return std::string(*found);
}

std::optional<std::string> ReadTextSetting(const std::string& file, std::string_view key) {
  const SettingsFile settings = ReadSettingsFile(file);
  if (settings.outcome != SettingsFile::Read) return std::nullopt;
  return ParseTextSetting(settings.text, key);
}

std::string WithListSetting(std::string_view ini, std::string_view key, const std::vector<std::string>& values) {
  std::string setting = std::string(key) + "=";
  for (std::size_t i = 0; i < values.size(); ++i) setting += (i > 0 ? ", " : "") + Quoted(values[i]);
  setting += '\n';

  // The new line takes the old one's place, or comes right after [General],
  // or first, where a key needs no section.
  const bool replacing = ParseListSetting(ini, key).has_value();
  std::string text;
  bool placed = false;
  IniLines lines(ini);
  for (std::string_view line; lines.Next(line);) {
    const bool setsKey = lines.ValueOf(line, key).has_value();
    if (!setsKey) text += std::string(line) + '\n';
    // When the key already has a line, a [General] header is passed over. The first old line gives
    // up its place and later ones are dropped, leaving a single line for the key.
    if (!placed && (setsKey || (!replacing && IsGeneralHeader(line)))) {
      text += setting;
      placed = true;
    }
  }
  if (placed) return text;
  // With no place found, the setting goes ahead of the first section: [A], x=1 becomes K="v", [A],
  // x=1. At the end it would belong to A.
  return (text.empty() ? "[General]\n" : "") + setting + text;
}

std::string DefaultResultsSpool() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() + "/" +
         kResultsSpoolInDataFolder;
}

}  // namespace platform
