/*
 * Turns the watcher's view of the room into one complete HTML page held in a string. RoomPage
 * counts the tiles by state for the title and the summary, then writes the head, the banner, a
 * section of tiles for each test, the notes and last the script. Texts taken from records and
 * notes pass through Shown, which cuts and escapes them, while numbers and the fixed state words
 * go in as they are. The page hands the script its figures through data attributes on the body and
 * the tiles, so the script's own text never changes and its hash in the policy stays valid.
 */
#include "room_page.h"

#include <array>
#include <cstdio>

#include "html_text.h"
#include "records/time_left.h"

namespace {

// The states in the order of the summary line, which is RoomState's own.
constexpr std::array kStates{RoomState::Running, RoomState::Continued, RoomState::Silent,
                             RoomState::Finished, RoomState::Interrupted};

// These names are the selectors in kStyle and must change together with it. "running" has no rule
// of its own there: such a tile keeps the blue edge of the plain .tile rule.
const char* StateClass(RoomState state) {
  switch (state) {
    case RoomState::Running:
      return "running";
    case RoomState::Continued:
      return "continued";
    case RoomState::Silent:
      return "silent";
    case RoomState::Finished:
      return "finished";
    case RoomState::Interrupted:
      return "interrupted";
  }
  return "";
}

// Longer texts are no surname or group a student types; a record may hold
// megabytes in them, which would swell every page.
constexpr std::size_t kMaxShownCharacters = 80;

// Cuts before escaping, so that an entity made by HtmlText is never split. The limit counts
// characters, not bytes: a text of exactly 80 is kept whole, and the 81st makes the cut fall just
// before its first byte.
std::string Shown(const std::string& utf8, std::size_t most = kMaxShownCharacters) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // Continuation bytes of UTF-8 have the form 10xxxxxx and start no character: of "й", bytes D0
    // B9, only D0 is counted. This also keeps the cut from falling inside a letter.
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;
    if (++characters > most) return HtmlText(utf8.substr(0, i)) + "…";
  }
  return HtmlText(utf8);
}

// Enough of a test's SHA-256 to tell two versions of it apart.
constexpr std::size_t kShaCharacters = 12;

// A share full of odd entries must not swell the page either.
constexpr std::size_t kMaxNotes = 100;
// More than for a name, as a note may hold a whole path with the reason after it.
constexpr std::size_t kMaxNoteCharacters = 400;

// Both kept byte for byte: the page's policy names them by their SHA-256.
const std::string kStyle =
    "body{font-family:sans-serif;margin:1em 1.5em;background:#fafafa;color:#222}"
    "h1{font-size:1.4em;margin:.2em 0}h2{font-size:1.15em;margin:1.2em 0 .4em}"
    ".sha{font-size:.7em;font-weight:normal;color:#777}"
    ".updated{color:#555;margin:.2em 0}"
    ".banner{background:#fff3cd;border:1px solid #e0a800;padding:.4em .8em;font-weight:bold}"
    ".summary{font-size:1.1em;margin:.6em 0}.count{display:inline-block;margin-right:1.2em}"
    ".count.silent.alarm{background:#c62828;color:#fff;font-weight:bold;padding:.1em .5em;border-radius:.3em}"
    ".tiles{display:grid;grid-template-columns:repeat(auto-fill,minmax(15em,1fr));gap:.6em}"
    ".tile{background:#fff;border:1px solid #bbb;border-left:.5em solid #1565c0;border-radius:.3em;"
    "padding:.4em .6em;line-height:1.35}"
    ".tile.continued{border-left-color:#6a1b9a}.tile.finished{border-left-color:#2e7d32;background:"
    "#f4f8f4}"
    ".tile.interrupted{border-left-color:#ef6c00;background:#fdf6ef}"
    ".tile.silent{border:2px solid #c62828;border-left:.5em solid #c62828;background:#fdecea}"
    ".top{display:flex;justify-content:space-between;gap:.5em;font-weight:bold}"
    ".state{white-space:nowrap}.tile.silent .state{color:#b71c1c}"
    ".station,.surname,.group,.test,.title{unicode-bidi:isolate;overflow-wrap:anywhere}"
    ".test,.answers,.left{color:#555}.grade{padding:0 .4em;border-radius:.2em}"
    ".trouble{color:#b71c1c;font-weight:bold}.notes{color:#555;font-size:.9em}" +
    GradeStyles();

// Counts the time left down between reloads, and says so when the page has
// not been written again for a while: the watch has stopped or hangs.
const std::string kScript =
    "(function(){'use strict';"
    "var body=document.body;"
    "if(body.hasAttribute('data-stopped'))return;"
    "var written=Number(body.getAttribute('data-written'))*1000;"
    "var every=Number(body.getAttribute('data-every'))*1000;"
    "var tiles=document.querySelectorAll('[data-left]');"
    "var timer=0;"
    "function two(n){return(n<10?'0':'')+n;}"
    "function tick(){"
    "var since=Math.max(Date.now()-written,0);"
    "if(since>3*every+10000){document.getElementById('stale').hidden=false;clearInterval(timer);"
    "return;}"
    "for(var i=0;i<tiles.length;++i){"
    "var left=Math.max(Number(tiles[i].getAttribute('data-left'))-Math.floor(since/1000),0);"
    "tiles[i].querySelector('.clock').textContent=Math.floor(left/60)+':'+two(left%60);}}"
    "timer=setInterval(tick,1000);tick();"
    "body.setAttribute('data-counting','');"
    "})();";

// A browser hashes exactly what stands between the opening and closing tags, so RoomPage must put
// kStyle and kScript there with nothing added, not even a line break, or the browser refuses them.
// Both are constant, so the policy is built once, at the first call.
std::string Policy() {
  static const std::string policy = "default-src 'none'; style-src " + PolicyHash(kStyle) +
                                    "; script-src " + PolicyHash(kScript) +
                                    "; base-uri 'none'; form-action 'none'";
  return policy;
}

std::string ClockText(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

// Splits into minutes and seconds: 754 becomes 12 and 34. The script overwrites this text on the
// tiles it counts down.
std::string LeftText(long seconds) {
  return records::TimeLeftText(static_cast<std::int32_t>(seconds / 60),
                               static_cast<std::int32_t>(seconds % 60));
}

std::string Tile(const RoomTile& tile, bool counting) {
  std::string html = "<div class=\"tile " + std::string(StateClass(tile.state)) + "\"";
  // The script picks its tiles by this attribute and then looks for .clock inside them, so it may
  // be set only where the time left is written below. A silent or ended tile, or any tile on a
  // stopped page, goes without it and its time stands still.
  if (counting && tile.counting && tile.secondsLeft)
    html += " data-left=\"" + std::to_string(*tile.secondsLeft) + "\"";
  html += ">\n<div class=\"top\"><span class=\"station\">" + Shown(tile.station) +
          "</span><span class=\"state\">" + StateText(tile.state) + "</span></div>\n";
  // A grade for which ColourOf finds no colour is still shown, just without a colour class.
  if (tile.grade) {
    const GradeColour* colour = ColourOf(tile.grade);
    html += "<div><span class=\"grade" +
            (colour ? " g" + std::to_string(colour->grade) : std::string()) + "\">оценка " +
            std::to_string(*tile.grade) + "</span></div>\n";
  }
  html += "<div class=\"name\"><span class=\"surname\">" + Shown(tile.surname) +
          "</span>, <span class=\"group\">" + Shown(tile.group) + "</span></div>\n";
  html += "<div class=\"test\">" + Shown(tile.testName) + "</div>\n";
  html += "<div class=\"question\">вопрос " + std::to_string(tile.question) + " из " +
          std::to_string(tile.questions) + "</div>\n";
  html += "<div class=\"answers\">ответов: " + std::to_string(tile.answered) + "</div>\n";
  if (tile.secondsLeft)
    html += "<div class=\"left\">осталось <span class=\"clock\">" + LeftText(*tile.secondsLeft) +
            "</span></div>\n";
  if (tile.file == RoomTile::Damaged)
    html += "<div class=\"trouble\">файл повреждён, показана последняя целая запись</div>\n";
  else if (tile.file == RoomTile::Unreadable)
    html +=
        "<div class=\"trouble\">файл не читается, показана последняя прочитанная запись</div>\n";
  return html + "</div>\n";
}

}  // namespace

std::string RoomPage(const RoomView& view, const PageTimes& times) {
  // Indexed by the value of RoomState here but by the position in kStates in the summary below.
  // The two agree only while kStates lists every state in the order of the enum.
  std::array<int, kStates.size()> counts{};
  std::size_t tiles = 0;
  for (const RoomTest& test : view.tests)
    for (const RoomTile& tile : test.tiles) ++counts[static_cast<std::size_t>(tile.state)], ++tiles;
  const int silent = counts[static_cast<std::size_t>(RoomState::Silent)];
  const std::string every = std::to_string(times.every.count());
  const std::string clock = ClockText(times.written);

  std::string html;
  // Only an estimate to spare reallocations; a longer page still grows as needed.
  html.reserve(kStyle.size() + kScript.size() + 2048 + 1024 * tiles);
  // The policy stands before the style because a policy in a meta element governs only what
  // follows it. The refresh is written on a stopped page too, so a tab left open will pick up a
  // later page written to the same file.
  html +=
      "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"" +
      Policy() +
      "\">\n"
      "<meta http-equiv=\"refresh\" content=\"" +
      every + "\">\n<title>";
  if (silent > 0) html += "(нет связи: " + std::to_string(silent) + ") ";
  html += "Класс — Kvarel</title>\n<style>" + kStyle + "</style>\n</head>\n";
  // Both values are in seconds, and the script turns them into milliseconds. It compares the time
  // written with the browser's clock and shows the banner after three intervals and ten seconds:
  // 25 s when the interval is 5 s. With data-stopped it returns at once.
  html += "<body data-written=\"" + std::to_string(times.written) + "\" data-every=\"" + every +
          "\"" + (times.stopped ? " data-stopped" : "") + ">\n<h1>Класс</h1>\n";
  // Either banner is in the page from the start; the script only unhides the second, finding it by
  // its id.
  if (times.stopped)
    html += "<p class=\"banner\" id=\"stale\">Наблюдение остановлено в " + clock +
            ", страница больше не обновляется.</p>\n";
  else
    html +=
        "<p class=\"banner\" id=\"stale\" hidden>Страница не обновлялась с " + clock +
        ": программа kvarel-results --room, которая её пишет, остановлена или не успевает прочесть "
        "папки.</p>\n";
  html += "<p class=\"updated\">Обновлено в " + clock + ", каждые " + every +
          " с.</p>\n<p class=\"summary\">";
  for (std::size_t i = 0; i < kStates.size(); ++i) {
    const RoomState state = kStates[i];
    html += std::string("<span class=\"count ") + StateClass(state) +
            (state == RoomState::Silent && silent > 0 ? " alarm" : "") + "\">" + StateText(state) +
            ": " + std::to_string(counts[i]) + "</span>" + (i + 1 < kStates.size() ? " " : "");
  }
  html += "</p>\n";
  if (view.tests.empty()) html += "<p>Попыток пока нет.</p>\n";
  for (const RoomTest& test : view.tests) {
    // The view groups attempts by the test's hash, so two versions under one name get a section
    // each, told apart by the first 12 characters shown here. Attempts without a hash share one
    // section.
    html += "<section class=\"group\">\n<h2><span class=\"title\">" + Shown(test.name) +
            "</span> <span class=\"sha\">SHA-256 " +
            (test.sha256.empty() ? "нет" : Shown(test.sha256, kShaCharacters)) +
            "</span></h2>\n<div class=\"tiles\">\n";
    for (const RoomTile& tile : test.tiles) html += Tile(tile, !times.stopped);
    html += "</div>\n</section>\n";
  }
  if (!view.notes.empty()) {
    html += "<section class=\"notes\">\n<h2>Не прочитано</h2>\n<ul>\n";
    for (std::size_t i = 0; i < view.notes.size() && i < kMaxNotes; ++i)
      html += "<li>" + Shown(view.notes[i], kMaxNoteCharacters) + "</li>\n";
    // With 130 notes, 100 are listed and this line tells of the other 30.
    if (view.notes.size() > kMaxNotes)
      html += "<li>И ещё " + std::to_string(view.notes.size() - kMaxNotes) + ".</li>\n";
    html += "</ul>\n</section>\n";
  }
  // The script collects the tiles and ticks as soon as it is parsed, so it has to come after them
  // and the banner.
  html += "<script>" + kScript + "</script>\n</body>\n</html>\n";
  return html;
}
