// The room's page: every text from a record stays text wherever it goes, the
// page loads nothing from outside and runs only its own style and script, and
// its summary, tiles and countdown say what the watcher saw.
#include "room_page.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <string>
#include <vector>

#include "platform/runtime/digest.h"

namespace {

// Everything but state and station is fixed, so a test can spell out the whole tile. Only a
// running or continued tile counts down, and only a finished one gets a grade.
RoomTile Tile(RoomState state, const std::string& station) {
  RoomTile tile;
  tile.state = state;
  tile.station = station;
  tile.surname = "Петров";
  tile.group = "7А";
  tile.testName = "Физика";
  tile.testSha256 = std::string(64, 'a');
  tile.question = 4;
  tile.questions = 10;
  tile.answered = 3;
  // 725 s is 12 * 60 + 5, shown as 12:05 on the page.
  tile.secondsLeft = 725;
  tile.counting = state == RoomState::Running || state == RoomState::Continued;
  if (state == RoomState::Finished) tile.grade = 5;
  return tile;
}

// Puts all tiles under one test whose name and hash are set here, whatever the tiles themselves
// carry.
RoomView ViewOf(std::vector<RoomTile> tiles) {
  RoomView view;
  view.tests.push_back({"Физика", std::string(64, 'a'), std::move(tiles)});
  return view;
}

const PageTimes kLive{1797000000, std::chrono::seconds(5), false};

// The text between the first open and the close after it.
std::string Between(const std::string& page, const std::string& open, const std::string& close) {
  const std::size_t start = page.find(open);
  if (start == std::string::npos) return "";
  const std::size_t from = start + open.size();
  // When close is missing, find gives npos and the length runs past the end, which substr clips to
  // the rest of the page.
  return page.substr(from, page.find(close, from) - from);
}

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  // Moving on by one character counts overlapping matches too: "aa" is found twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

std::string Base64Sha256(const std::string& text) {
  // A Content-Security-Policy hash is the base64 of the 32 raw digest bytes, so the hex text has
  // to be decoded first; encoding the 64 hex digits themselves would not match.
  return QByteArray::fromHex(QByteArray::fromStdString(platform::Sha256Hex(text)))
      .toBase64()
      .toStdString();
}

TEST(RoomPage, EveryTextFromARecordStaysText) {
  // Each row pairs a typed text with its escaped form. The last row needs the ampersand escaped
  // too, or an entity typed into a field would be shown as the character it names.
  const struct {
    const char* name;
    std::string typed;
    std::string shown;
  } rows[] = {
      {"a script", "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"an attribute broken out of", "\"><img src=x onerror=alert(2)>",
       "&quot;&gt;&lt;img src=x onerror=alert(2)&gt;"},
      {"the style closed early", "</style><script>alert(3)</script>",
       "&lt;/style&gt;&lt;script&gt;alert(3)&lt;/script&gt;"},
      {"an entity typed as it is", "&lt;b&gt; & co", "&amp;lt;b&amp;gt; &amp; co"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    RoomTile tile = Tile(RoomState::Running, row.typed);
    // With the station above, the typed text now sits in five fields of the tile, and below also
    // in the test's heading and a note, so these ways into the page are tried together.
    tile.surname = tile.group = tile.testName = tile.testSha256 = row.typed;
    RoomView view = ViewOf({tile});
    view.tests[0].name = row.typed;
    view.notes = {"/share/" + row.typed + ".json: повреждённый JSON, пропущен."};
    const std::string page = RoomPage(view, kLive);
    EXPECT_EQ(Count(page, "<script"), 1) << "only the page's own";
    EXPECT_EQ(Count(page, "<style"), 1);
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_EQ(Between(page, "<script>", "</script>").find("alert"), std::string::npos)
        << "no record text in the script";
    // Each piece is read up to the next angle bracket. Escaped text holds none and comes back
    // whole; raw text with a bracket would break off there and fail the comparison.
    for (const char* part :
         {"<span class=\"station\">", "<span class=\"surname\">", "<span class=\"group\">",
          "<div class=\"test\">", "<h2><span class=\"title\">", "<li>/share/"})
      EXPECT_TRUE(Between(page, part, "<").starts_with(row.shown)) << part;
    EXPECT_GE(Count(page, row.shown), 4) << page;
  }
}

TEST(RoomPage, LoadsNothingAndRunsOnlyItsOwnStyleAndScript) {
  RoomView view = ViewOf({Tile(RoomState::Running, "st01"), Tile(RoomState::Finished, "st02")});
  const std::string page = RoomPage(view, kLive);
  const std::string policy =
      Between(page, "<meta http-equiv=\"Content-Security-Policy\" content=\"", "\"");
  EXPECT_TRUE(policy.starts_with("default-src 'none';")) << policy;
  EXPECT_EQ(policy.find("unsafe"), std::string::npos) << policy;
  // Browsers hash the exact text between the tags, so a single space of difference would stop the
  // page from applying its own style.
  EXPECT_NE(
      policy.find("style-src 'sha256-" + Base64Sha256(Between(page, "<style>", "</style>")) + "'"),
      std::string::npos)
      << policy;
  EXPECT_NE(policy.find("script-src 'sha256-" +
                        Base64Sha256(Between(page, "<script>", "</script>")) + "'"),
            std::string::npos)
      << policy;
  // Searched over the whole page, style and script included; the policy's own src directives have
  // no equals sign, so they do not match.
  for (const char* outside : {"http:", "https:", "://", "src=", "href=", "url(", "@import"})
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  EXPECT_NE(page.find("<meta http-equiv=\"refresh\" content=\"5\">"), std::string::npos);
  EXPECT_NE(page.find("<body data-written=\"1797000000\" data-every=\"5\">"), std::string::npos);
}

TEST(RoomPage, TheSummaryCountsEachStateAndNoConnectionStandsOut) {
  std::vector<RoomTile> tiles;
  // The first pair spells out the type the others take. Eight tiles result, 2 + 1 + 3 + 1 + 1, and
  // the growing vector numbers their stations st00 to st07.
  for (const auto& [state, count] : {std::pair{RoomState::Running, 2},
                                     {RoomState::Continued, 1},
                                     {RoomState::Silent, 3},
                                     {RoomState::Finished, 1},
                                     {RoomState::Interrupted, 1}})
    for (int i = 0; i < count; ++i)
      tiles.push_back(Tile(state, "st0" + std::to_string(tiles.size())));
  const std::string page = RoomPage(ViewOf(tiles), kLive);
  // The states come in a fixed order, and the alarm class is added only when some station is
  // silent.
  EXPECT_EQ(Between(page, "<p class=\"summary\">", "</p>"),
            "<span class=\"count running\">идёт: 2</span> <span class=\"count "
            "continued\">продолжена: 1</span> "
            "<span class=\"count silent alarm\">нет связи: 3</span> <span class=\"count "
            "finished\">завершена: 1</span> "
            "<span class=\"count interrupted\">прервана: 1</span>");
  EXPECT_EQ(Between(page, "<title>", "</title>"), "(нет связи: 3) Класс — Kvarel");
  EXPECT_EQ(Count(page, "<div class=\"tile silent\">"), 3);

  const std::string calm = RoomPage(ViewOf({Tile(RoomState::Running, "st01")}), kLive);
  EXPECT_NE(calm.find("<span class=\"count silent\">нет связи: 0</span>"), std::string::npos);
  EXPECT_EQ(Between(calm, "<title>", "</title>"), "Класс — Kvarel");
}

TEST(RoomPage, EachTileSaysWhereItsAttemptStands) {
  RoomTile damaged = Tile(RoomState::Silent, "st03");
  damaged.file = RoomTile::Damaged;
  RoomTile unreadable = Tile(RoomState::Running, "st04");
  unreadable.file = RoomTile::Unreadable;
  // With no time to show, this tile has no line for it and no countdown, although its state is
  // running.
  unreadable.secondsLeft.reset();
  const std::string page =
      RoomPage(ViewOf({Tile(RoomState::Running, "st01"), Tile(RoomState::Finished, "st02"), damaged,
                       unreadable}),
               kLive);
  EXPECT_NE(
      page.find("<div class=\"tile running\" data-left=\"725\">\n"
                "<div class=\"top\"><span class=\"station\">st01</span><span "
                "class=\"state\">идёт</span></div>\n"
                "<div class=\"name\"><span class=\"surname\">Петров</span>, <span "
                "class=\"group\">7А</span></div>\n"
                "<div class=\"test\">Физика</div>\n"
                "<div class=\"question\">вопрос 4 из 10</div>\n"
                "<div class=\"answers\">ответов: 3</div>\n"
                "<div class=\"left\">осталось <span class=\"clock\">12:05</span></div>\n</div>"),
      std::string::npos)
      << page;
  EXPECT_NE(
      page.find(
          "<div class=\"tile finished\">\n<div class=\"top\"><span class=\"station\">st02</span>"
          "<span class=\"state\">завершена</span></div>\n<div><span class=\"grade g5\">оценка "
          "5</span></div>"),
      std::string::npos);
  // Of the four tiles st02 is finished, st03 is silent and st04 has no time, which leaves st01.
  EXPECT_EQ(Count(page, "data-left="), 1) << "only a station at work counts down";
  EXPECT_EQ(Count(page, "файл повреждён, показана последняя целая запись"), 1);
  EXPECT_EQ(Count(page, "файл не читается, показана последняя прочитанная запись"), 1);
  // st01, st02 and st03 carry the 725 s; st04 had its time reset.
  EXPECT_EQ(Count(page, "осталось"), 3) << "none for a time the record does not give";
  EXPECT_NE(page.find("<span class=\"sha\">SHA-256 aaaaaaaaaaaa…</span>"), std::string::npos);
}

TEST(RoomPage, AStoppedWatchSaysSoAndCountsDownNoLonger) {
  // Same write time and interval as the live page, so the stopped flag alone makes the difference.
  const std::string page =
      RoomPage(ViewOf({Tile(RoomState::Running, "st01")}), {kLive.written, kLive.every, true});
  EXPECT_NE(page.find(" data-stopped>"), std::string::npos);
  EXPECT_NE(page.find("<p class=\"banner\" id=\"stale\">Наблюдение остановлено в "),
            std::string::npos);
  EXPECT_EQ(page.find("data-left=\""), std::string::npos);
  const std::string live = RoomPage(ViewOf({Tile(RoomState::Running, "st01")}), kLive);
  EXPECT_NE(live.find("<p class=\"banner\" id=\"stale\" hidden>Страница не обновлялась с "),
            std::string::npos);
}

TEST(RoomPage, TextsFarLongerThanANameAreCut) {
  RoomTile tile = Tile(RoomState::Running, "st01");
  tile.surname.clear();
  // Two bytes a letter in UTF-8, so the name alone is 200000 bytes, well over the page limit
  // checked below.
  for (int i = 0; i < 100000; ++i) tile.surname += "Ж";
  RoomView view = ViewOf({tile});
  // Of these 1000 notes 100 are listed, and the line that ends the list counts the other 900.
  view.notes.assign(1000, "/share/odd: это именованный канал, пропущен.");
  const std::string page = RoomPage(view, kLive);
  EXPECT_LT(page.size(), 30000u);
  std::string kept;
  // The cut is made at 80 characters, 160 bytes here, so it has to be counted in letters and not
  // in bytes.
  for (int i = 0; i < 80; ++i) kept += "Ж";
  EXPECT_NE(page.find("<span class=\"surname\">" + kept + "…</span>"), std::string::npos);
  EXPECT_NE(page.find("<li>И ещё 900.</li>"), std::string::npos);
}

TEST(RoomPage, AnEmptyRoomSaysSo) {
  const std::string page = RoomPage({}, kLive);
  EXPECT_NE(page.find("<p>Попыток пока нет.</p>"), std::string::npos);
  EXPECT_NE(page.find("идёт: 0"), std::string::npos);
}

}  // namespace
