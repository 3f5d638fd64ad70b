// The live room on hostile bytes: whatever the files of a share hold, version
// after version, the watcher judges them without a crash, and the page it
// writes holds no markup but its own.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "room_page.h"
#include "room_watcher.h"

namespace {

using namespace std::chrono_literals;

// The page's own elements; a record's text that became one would be markup.
const std::set<std::string_view> kOwnTags{
    "!DOCTYPE", "html",   "/html", "head",  "/head",  "meta",   "title",   "/title",
    "style",    "/style", "body",  "/body", "h1",     "/h1",    "h2",      "/h2",
    "p",        "/p",     "span",  "/span", "div",    "/div",   "section", "/section",
    "ul",       "/ul",    "li",    "/li",   "script", "/script"};

bool OnlyOwnMarkup(std::string page) {
  const std::size_t script = page.find("<script>");
  if (script == std::string::npos || page.find("<script", script + 1) != std::string::npos)
    return false;
  page.erase(script + 8, page.find("</script>") - script - 8);
  for (std::size_t at = page.find('<'); at != std::string::npos; at = page.find('<', at + 1)) {
    const std::size_t end = page.find_first_of(" >", at + 1);
    if (end == std::string::npos ||
        !kOwnTags.count(std::string_view(page).substr(at + 1, end - at - 1)))
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The parts between NULs are versions written one pass after another; the
  // first byte of each says which of three files it replaces.
  RoomWatcher watcher({5s, 3h});
  // The same share as the program's poll passes it, keeping of records too
  // old for the page only their hashes.
  RoomWatcher settling({5s, 3h});
  // The records' own clocks may say anything; the watcher's is a fixed day.
  const auto wallAt = [](long second) { return std::time_t{1797300000} + second; };
  std::map<std::string, std::pair<FileStamp, std::string>> files;
  std::uint64_t inodes = 0;
  long second = 0;
  for (std::size_t start = 0; start <= bytes.size();) {
    std::size_t end = bytes.find('\0', start);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view part = bytes.substr(start, end - start);
    if (!part.empty()) {
      const std::string path =
          "/share/st" + std::to_string(static_cast<unsigned char>(part[0]) % 3) + ".json";
      files[path] = {{1, ++inodes, static_cast<std::int64_t>(part.size() - 1), 0, 0},
                     std::string(part.substr(1))};
    }
    FoundRecords found;
    for (const auto& [path, file] : files) found.files.push_back({path, false, file.first});
    const std::vector<bool> wanted = watcher.ToRead(found.files);
    std::vector<SeenFile> seen;
    for (std::size_t i = 0; i < found.files.size(); ++i)
      seen.push_back({found.files[i], wanted[i] ? std::optional<RecordBytes>(RecordBytes{
                                                      files.at(found.files[i].path).second, ""})
                                                : std::nullopt});
    watcher.Pass(seen, found, std::chrono::seconds(second));
    std::vector<ParsedFile> parsed;
    std::vector<FoundFile> unsettled;
    for (const FoundFile& file : found.files)
      if (!settling.Settled(file)) unsettled.push_back(file);
    const std::vector<bool> toRead = settling.ToRead(unsettled);
    for (std::size_t i = 0; i < unsettled.size(); ++i)
      parsed.push_back(
          {unsettled[i], toRead[i] ? std::optional(ReadForRoom(
                                         RecordBytes{files.at(unsettled[i].path).second, ""},
                                         unsettled[i].path, settling.OldBefore(wallAt(second))))
                                   : std::nullopt});
    settling.Take(parsed, std::chrono::seconds(second));
    settling.EndPass(found, std::chrono::seconds(second));
    second += 20;
    start = end + 1;
  }
  watcher.TakeNews();
  settling.TakeNews();
  const std::time_t wall = wallAt(second);
  for (const RoomWatcher* room : {&watcher, &settling})
    for (const bool stopped : {false, true})
      if (!OnlyOwnMarkup(
              RoomPage(room->View(std::chrono::seconds(second), wall), {wall, 5s, stopped})))
        __builtin_trap();
  return 0;
}
