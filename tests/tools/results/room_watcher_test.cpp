// The live room as the watcher follows it: a folder whose records change
// between passes, each attempt's state judged by the watcher's own clock and
// never by the stations', damaged and vanished files, and which attempts the
// page still shows.
#include "room_watcher.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "records/record_json.h"
#include "room_poll.h"

namespace {

using namespace std::chrono_literals;

// The watcher's wall clock when its own monotonic clock reads 0.
const std::time_t kWallStart =
    QDateTime(QDate(2026, 12, 15), QTime(10, 0), QTimeZone(3 * 3600)).toSecsSinceEpoch();

// A station's clock reading at offset seconds from the watcher's start.
std::string At(long offset) {
  // A fixed +03:00 zone keeps the text the same on machines set to other zones. At(-540), nine
  // minutes before ten, gives 2026-12-15T09:51:00+03:00.
  return QDateTime::fromSecsSinceEpoch(kWallStart + offset, QTimeZone(3 * 3600))
      .toString(Qt::ISODate)
      .toStdString();
}

// An attempt of a 20-minute test of ten questions, started nine minutes before
// the watch, as the program writes it on its first question.
records::Record Started(const std::string& station = "st01", const std::string& id = "0a0b0c0d") {
  records::Record r;
  r.id = id;
  r.program = "Kvarel 2.0";
  r.station = station;
  r.account = "exam";
  r.testPath = "/srv/tests/Физика/Test.tst";
  r.testSha256 = std::string(64, 'a');
  r.askCount = r.asked = 10;
  r.loadedCount = 20;
  r.timeLimit = 20;
  r.surname = "Петров";
  r.group = "7А";
  r.started = r.updated = At(-540);
  r.wrong = 0;
  r.timeLeft = "20:00";
  // The ten questions drawn out of the 20 loaded, by number in the order asked; the first is 3,
  // and so the question below at position 1 carries number 3.
  r.order = {3, 1, 4, 15, 9, 2, 6, 5, 13, 8};
  r.onScreen = 1;
  r.version = 1;
  r.questions = {{1, 3, "Первый вопрос", 0, "", 0}};
  return r;
}

// The same attempt later: on question onScreen, its record written at `written`
// by the station's clock, secondsUsed of test time gone.
records::Record OnQuestion(records::Record r, int onScreen, int version, long written,
                           int secondsUsed) {
  r.onScreen = onScreen;
  r.answered = r.right = onScreen - 1;
  r.updated = At(written);
  r.version = version;
  r.secondsUsed = secondsUsed;
  // The 20 minutes are 1200 s: with 475 s used 725 remain, written 12:05. Seconds below ten get a
  // leading zero.
  const int left = 20 * 60 - secondsUsed;
  r.timeLeft =
      std::to_string(left / 60) + ":" + (left % 60 < 10 ? "0" : "") + std::to_string(left % 60);
  r.questions.clear();
  // Positions count from 1 and order from 0. The last question pushed is the one on screen, still
  // without an answer; onScreen must not exceed the ten entries of order.
  for (int position = 1; position <= onScreen; ++position)
    r.questions.push_back({position, r.order[position - 1], "Вопрос", position < onScreen ? 1 : 0,
                           position < onScreen ? "Ответ" : "", position < onScreen ? 1 : 0});
  return r;
}

// Closes an attempt at any point with the same totals, 7 right and 3 wrong of 10. Time left and
// the question list stay as they were, so an ended Running() still has 19:00 left.
records::Record Ended(records::Record r, const std::string& endedBy, std::optional<int> grade,
                      long ended) {
  r.finished = true;
  r.endedBy = endedBy;
  r.ended = r.updated = At(ended);
  r.answered = 10;
  r.right = 7;
  r.wrong = 3;
  r.grade = grade;
  if (grade) r.gradeText = "Оценка";
  // Zero means no question on screen, yet the tile of such an attempt is expected to show the last
  // one, 10 of 10.
  r.onScreen = 0;
  // One version up, so this record counts as newer than the one it was made from.
  ++r.version;
  return r;
}

std::string Json(const records::Record& r) { return records::RecordJson(r); }

// The record as the program wrote it before continuations: no draw, no
// position on screen, no version.
std::string FirstFormat(const records::Record& r) {
  QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(Json(r))).object();
  o["format"] = "kvarel-result/1";
  for (const char* key :
       {"order", "onScreen", "secondsUsed", "version", "resumes", "extraMinutes", "extraTime"})
    o.remove(QLatin1StringView(key));
  return QJsonDocument(o).toJson().toStdString();
}

// Records as the stations write them: each version renamed over the last.
records::Record Running() { return OnQuestion(Started(), 2, 3, -480, 60); }
// The station field stays st01; the tile takes st07 from the resume entry, as the cases below
// expect.
records::Record Continued() {
  records::Record r = OnQuestion(Started(), 3, 9, -10, 400);
  r.resumes = {{At(-60), "st07", 300}};
  return r;
}
// Ended on the station itself the moment its 20 minutes were used up.
records::Record TimeOutOnTime() {
  records::Record r = OnQuestion(Started(), 6, 40, 600, 1200);
  return Ended(r, "timeout", 3, -540 + 20 * 60);
}
// Ended by another program start, five minutes after its time was used up
// on a station that had gone down.
records::Record TimeOutWhileOff() {
  records::Record r = OnQuestion(Started(), 6, 40, 600, 1200);
  // Second 960 of the watch, 300 s after the limit ran out at -540 + 1200 = 660: the gap that
  // turns a time-out into an interruption.
  return Ended(r, "timeout", 3, -540 + 25 * 60);
}
// Continued after standing five minutes, then timed out on the new station.
records::Record ContinuedTimeOut() {
  records::Record r = OnQuestion(Started(), 6, 40, 600, 1200);
  // The 300 s it stood move the limit from 660 to 960, the second this record ends at, so no gap
  // is left; without this entry it would be the record of TimeOutWhileOff.
  r.resumes = {{At(-540 + 10 * 60), "st07", 300}};
  return Ended(r, "timeout", 3, -540 + 25 * 60);
}

// A folder as the walk finds it, with the watcher's clock in seconds.
class Room {
 public:
  explicit Room(RoomSettings settings = {5s, 3h}) : watcher(settings) {}

  // As a station does: a new file renamed over the old one.
  void Put(const std::string& path, const std::string& bytes, const std::string& error = "") {
    // The counter gives each write its own inode, so two texts of equal length still have
    // different stamps. The last two fields stay 0 and tell nothing apart.
    files[path] = {{1, ++inodes, static_cast<std::int64_t>(bytes.size()), 0, 0}, bytes, error};
  }

  // Plays one poll without a disk: list the files, ask the watcher which to read, read those, and
  // hand everything back. The answers in wanted follow the order of found.files, so both are
  // walked with one index.
  void Pass(long second) {
    FoundRecords found;
    for (const auto& [path, file] : files) found.files.push_back({path, false, file.stamp});
    // Folders that could not be listed are passed on, so that their missing files are not taken
    // for removed ones.
    found.unlisted = unlisted;
    const std::vector<bool> wanted = watcher.ToRead(found.files);
    std::vector<SeenFile> seen;
    for (std::size_t i = 0; i < found.files.size(); ++i) {
      seen.push_back({found.files[i], std::nullopt});
      // A file not wanted is still handed over, without a read, so the watcher knows it is there.
      if (!wanted[i]) continue;
      ++reads;
      const File& file = files.at(found.files[i].path);
      seen.back().read = RecordBytes{file.error.empty() ? file.bytes : "", file.error};
    }
    watcher.Pass(seen, found, std::chrono::seconds(second));
  }

  RoomView View(long second) const {
    return watcher.View(std::chrono::seconds(second), kWallStart + second);
  }

  std::vector<RoomTile> Tiles(long second) const {
    std::vector<RoomTile> tiles;
    for (const RoomTest& test : View(second).tests)
      tiles.insert(tiles.end(), test.tiles.begin(), test.tiles.end());
    return tiles;
  }

  struct File {
    FileStamp stamp;
    std::string bytes;
    std::string error;
  };
  RoomWatcher watcher;
  std::map<std::string, File> files;
  std::vector<std::string> unlisted;
  int reads = 0;
  std::uint64_t inodes = 0;
};

struct Put {
  std::string path;
  std::string bytes;
  std::string error = "";
};

// What the folder holds from a second of the watcher's clock on; every step is a pass.
struct Step {
  long second;
  std::vector<Put> puts = {};
};

struct Expected {
  std::optional<std::string> state;  // nothing: no tile
  // Without a value the tile must have no grade; unlike question 0, this is checked.
  std::optional<int> grade = std::nullopt;
  std::string station = "st01";
  RoomTile::FileTrouble file = RoomTile::Sound;
  int question = 0;  // 0: not looked at
};

struct Case {
  const char* name;
  std::vector<Step> steps;
  Expected expected;
};

// The first 200 bytes of a sound record break off before the object closes, so they do not parse.
// Defined below kWallStart, because Running() reads that constant while this one is initialised.
const std::string kDamaged = Json(Running()).substr(0, 200);

// Silence is measured from the pass that last brought a new version: a record first seen at 0 runs
// at 44 s and has no connection at 45 s. A copy of the same version at 30 s does not restart the
// count, and neither a station clock an hour ahead nor one five hours behind changes it. Records
// of the first format are exempt and still run at 120 s.
std::vector<Case> Cases() {
  const std::string a = "/share/st01/a.json";
  // A file is called damaged when a pass at least an interval later still finds it so: broken at 5
  // s and again at 10 s it is, but at 1, 2 and 3 s only 2 s have gone by. With the 3 h limit an
  // end 2 h back is shown and one 4 h back is not. A record that arrives at 10 s is shown though
  // it ended 5 h back, and is gone just over 3 h after it came.
  return {
      {"a station that keeps writing runs",
       {{0, {{a, Json(Running())}}},
        {15, {{a, Json(OnQuestion(Started(), 3, 4, -460, 80))}}},
        {30, {{a, Json(OnQuestion(Started(), 3, 5, -445, 95))}}},
        {45, {{a, Json(OnQuestion(Started(), 4, 6, -430, 110))}}},
        {60}},
       {"идёт", std::nullopt, "st01", RoomTile::Sound, 4}},
      {"a record unchanged for 44 s still runs", {{0, {{a, Json(Running())}}}, {44}}, {"идёт"}},
      {"a record unchanged for 45 s has no connection",
       {{0, {{a, Json(Running())}}}, {45}},
       {"нет связи"}},
      {"a silent station that writes again runs again",
       {{0, {{a, Json(Running())}}},
        {50},
        {55, {{a, Json(OnQuestion(Started(), 3, 4, -420, 120))}}}},
       {"идёт"}},
      {"a station whose clock is hours behind runs once it writes",
       {{0, {{a, Json(OnQuestion(Started(), 2, 3, -5 * 3600, 60))}}},
        {15, {{a, Json(OnQuestion(Started(), 2, 4, -5 * 3600 + 15, 75))}}},
        {40}},
       {"идёт"}},
      {"a station whose clock is ahead has no connection all the same",
       {{0, {{a, Json(OnQuestion(Started(), 2, 3, 3600, 60))}}}, {45}},
       {"нет связи"}},
      {"another copy of the same version is no change",
       {{0, {{a, Json(Running())}}}, {30, {{"/spool/a.json", Json(Running())}}}, {45}},
       {"нет связи"}},
      {"an attempt that finishes shows its grade",
       {{0, {{a, Json(Running())}}}, {10, {{a, Json(Ended(Running(), "answers", 4, 5))}}}},
       {"завершена", 4}},
      {"a time-out on the running station is finished",
       {{0, {{a, Json(TimeOutOnTime())}}}},
       {"завершена", 3}},
      {"time used up while the station was off interrupts it",
       {{0, {{a, Json(TimeOutWhileOff())}}}},
       {"прервана", 3}},
      {"a time-out after a continuation counts the time it stood",
       {{0, {{a, Json(ContinuedTimeOut())}}}},
       {"завершена", 3, "st07"}},
      {"the operator's new attempt interrupts it",
       {{0, {{a, Json(Running())}}},
        {10, {{a, Json(Ended(Running(), "operator", std::nullopt, 5))}}}},
       {"прервана"}},
      {"a continued attempt runs on its new station",
       {{0, {{a, Json(Continued())}}}},
       {"продолжена", std::nullopt, "st07", RoomTile::Sound, 3}},
      {"a continued attempt that stops writing has no connection",
       {{0, {{a, Json(Continued())}}}, {45}},
       {"нет связи", std::nullopt, "st07"}},
      {"a record of the first format, written after answers only, never loses connection",
       {{0, {{a, FirstFormat(Running())}}}, {120}},
       {"идёт", std::nullopt, "st01", RoomTile::Sound, 2}},
      {"a finished record of the first format",
       {{0, {{a, FirstFormat(Ended(Running(), "answers", 5, -10))}}}},
       {"завершена", 5}},
      {"a damaged version keeps the last good state, not yet called damaged",
       {{0, {{a, Json(Running())}}}, {5, {{a, kDamaged}}}},
       {"идёт", std::nullopt, "st01", RoomTile::Sound, 2}},
      {"a file still damaged a pass and an interval later is called damaged",
       {{0, {{a, Json(Running())}}}, {5, {{a, kDamaged}}}, {10}},
       {"идёт", std::nullopt, "st01", RoomTile::Damaged, 2}},
      {"a damaged file whole again is sound",
       {{0, {{a, Json(Running())}}},
        {5, {{a, kDamaged}}},
        {10, {{a, Json(OnQuestion(Started(), 3, 4, -470, 70))}}}},
       {"идёт", std::nullopt, "st01", RoomTile::Sound, 3}},
      {"a damaged copy beside a sound one of the same version is no trouble",
       {{0, {{a, Json(Running())}, {"/spool/a.json", Json(Running())}}},
        {5, {{a, kDamaged}}},
        {10}},
       {"идёт", std::nullopt, "st01", RoomTile::Sound}},
      {"passes quicker than the interval call no file damaged",
       {{0, {{a, Json(Running())}}}, {1, {{a, kDamaged}}}, {2}, {3}},
       {"идёт", std::nullopt, "st01", RoomTile::Sound}},
      {"a file that stays unreadable is called so",
       {{0, {{a, Json(Running())}}}, {5, {{a, "", "нет права на чтение"}}}, {10}},
       {"идёт", std::nullopt, "st01", RoomTile::Unreadable}},
      {"ended within --since is shown",
       {{0, {{a, Json(Ended(Running(), "answers", 4, -2 * 3600))}}}},
       {"завершена", 4}},
      {"ended before --since is not shown",
       {{0, {{a, Json(Ended(Running(), "answers", 4, -4 * 3600))}}}},
       {}},
      {"unfinished and last written before --since is not shown",
       {{0, {{a, Json(OnQuestion(Started(), 2, 3, -4 * 3600, 60))}}}},
       {}},
      {"an old record that comes while watched is shown",
       {{0}, {10, {{a, Json(Ended(Running(), "answers", 4, -5 * 3600))}}}},
       {"завершена", 4}},
      {"an old record that came while watched goes --since later",
       {{0}, {10, {{a, Json(Ended(Running(), "answers", 4, -5 * 3600))}}}, {10 + 3 * 3600 + 1}},
       {}},
      {"a record whose time cannot be read is shown",
       [&] {
         records::Record r = Running();
         // No date can be read from this, so the age limit cannot be applied and the attempt stays
         // on the page.
         r.updated = "вчера";
         return std::vector<Step>{{0, {{a, Json(r)}}}};
       }(),
       {"идёт"}},
  };
}

TEST(RoomWatcher, StatesAsTheRoomChanges) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Room room;
    for (const Step& step : c.steps) {
      for (const Put& put : step.puts) room.Put(put.path, put.bytes, put.error);
      room.Pass(step.second);
    }
    const std::vector<RoomTile> tiles = room.Tiles(c.steps.back().second);
    if (!c.expected.state) {
      EXPECT_EQ(tiles.size(), 0u);
      continue;
    }
    // Has to hold before front() is called on the list; a failure here ends the whole test, and
    // the cases after it do not run.
    ASSERT_EQ(tiles.size(), 1u);
    const RoomTile& tile = tiles.front();
    EXPECT_EQ(StateText(tile.state), *c.expected.state);
    EXPECT_EQ(tile.grade, c.expected.grade);
    EXPECT_EQ(tile.station, c.expected.station);
    EXPECT_EQ(tile.file, c.expected.file);
    if (c.expected.question) {
      EXPECT_EQ(tile.question, c.expected.question);
    }
  }
}

TEST(RoomWatcher, AnUnchangedFileIsNotReadAgain) {
  Room room;
  for (const char* station : {"st01", "st02", "st03"})
    room.Put(std::string("/share/") + station + ".json",
             Json(Started(station, std::string(station) + "id")));
  room.Pass(0);
  EXPECT_EQ(room.reads, 3);
  room.Pass(5);
  EXPECT_EQ(room.reads, 3) << "nothing changed";
  // A new inode marks the file as changed: read 4 comes at 10 s, the repeat at 15 s makes 5, and
  // by 20 s it has settled.
  room.Put("/share/st02.json", Json(OnQuestion(Started("st02", "st02id"), 2, 2, -500, 40)));
  room.Pass(10);
  EXPECT_EQ(room.reads, 4) << "the changed file";
  room.Pass(15);
  EXPECT_EQ(room.reads, 5) << "once more after a change, for a copy written in place";
  room.Pass(20);
  EXPECT_EQ(room.reads, 5);
}

TEST(RoomWatcher, ADamagedFileWithNothingGoodIsANoteOnceItStaysSo) {
  Room room;
  // No sound version was ever read, so there is no tile to carry the trouble and it has to become
  // a note.
  room.Put("/share/half.json", kDamaged);
  room.Pass(0);
  EXPECT_EQ(room.View(0).notes, std::vector<std::string>{});
  EXPECT_EQ(room.watcher.TakeNews(), std::vector<std::string>{});
  room.Pass(5);
  const std::vector<std::string> notes = room.View(5).notes;
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_TRUE(notes[0].starts_with("/share/half.json: повреждённый JSON")) << notes[0];
  EXPECT_EQ(room.watcher.TakeNews(), notes) << "said when it turned out so";
  room.Pass(10);
  EXPECT_EQ(room.watcher.TakeNews(), std::vector<std::string>{}) << "and only then";
  // One read at 0 s and the confirming one at 5 s; the pass at 10 s adds none.
  EXPECT_EQ(room.reads, 2) << "an unchanged file judged damaged is not read again";
  room.Put("/share/half.json", Json(Running()));
  room.Pass(15);
  EXPECT_EQ(room.View(15).notes, std::vector<std::string>{});
  EXPECT_EQ(room.Tiles(15).size(), 1u);
}

TEST(RoomWatcher, WhatTheWalkPassesOverIsSaidOnceAndShown) {
  Room room;
  room.Pass(0);
  FoundRecords found;
  found.passedOver = {"/share/link.json: это символическая ссылка на файл, пропущена."};
  // Called on the watcher itself, because Room::Pass does not fill passedOver.
  room.watcher.Pass({}, found, 5s);
  EXPECT_EQ(room.watcher.TakeNews(), found.passedOver);
  room.watcher.Pass({}, found, 10s);
  // The walk reports the link again at 10 s, but TakeNews gives only what is new since it was last
  // called; the view below still lists it.
  EXPECT_EQ(room.watcher.TakeNews(), std::vector<std::string>{});
  EXPECT_EQ(room.watcher.View(10s, kWallStart).notes, found.passedOver);
}

TEST(RoomWatcher, AFolderThatDoesNotListKeepsItsTilesAndFilesGoneGoTheirs) {
  Room room;
  room.Put("/share/st01/a.json", Json(Running()));
  room.Put("/share/st02/b.json", Json(Started("st02", "bbbb")));
  room.Pass(0);
  // The copy keeps the stamps, so the files put back later are the same files to the watcher, not
  // rewritten ones.
  const auto held = room.files;
  room.files.clear();
  // st01 could not be listed, while st02 counts as listed and empty: the first keeps its tile, the
  // second loses it.
  room.unlisted = {"/share/st01"};
  room.Pass(5);
  std::vector<RoomTile> tiles = room.Tiles(5);
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_EQ(tiles[0].station, "st01");
  room.files = held;
  room.unlisted.clear();
  room.Pass(10);
  tiles = room.Tiles(10);
  ASSERT_EQ(tiles.size(), 2u);
  // Two reads at 0 s and one at 10 s: st02 had been forgotten, while the stamp of st01 was kept.
  EXPECT_EQ(room.reads, 3) << "st01's file is the one it was; st02's came back";
  // The record of st01 last changed at 0 s, so 45 s of silence have passed, the failed listing at
  // 5 s included.
  room.Pass(45);
  EXPECT_EQ(StateText(room.Tiles(45)[0].state), std::string("нет связи"))
      << "its silence counted on through the gap";
}

TEST(RoomWatcher, TilesByTestThenStationAsATeacherCountsThem) {
  Room room;
  const std::vector<std::pair<std::string, std::string>> stations = {
      {"st10", "Физика"}, {"st2", "Физика"}, {"st1", "Алгебра"}, {"st03", "Физика"}};
  for (const auto& [station, test] : stations) {
    records::Record r = Started(station, station + "id");
    // The test's name on the page comes from the folder that holds the file, not from Test.tst.
    r.testPath = "/srv/tests/" + test + "/Test.tst";
    r.testSha256 = std::string(64, test == "Физика" ? 'f' : 'b');
    room.Put("/share/" + station + ".json", Json(r));
  }
  room.Pass(0);
  const RoomView view = room.View(0);
  ASSERT_EQ(view.tests.size(), 2u);
  EXPECT_EQ(view.tests[0].name, "Алгебра");
  EXPECT_EQ(view.tests[1].name, "Физика");
  std::vector<std::string> order;
  for (const RoomTile& tile : view.tests[1].tiles) order.push_back(tile.station);
  // Ordered by number, 2, 3, 10; comparing the names as text would give st03, st10, st2.
  EXPECT_EQ(order, (std::vector<std::string>{"st2", "st03", "st10"}));
}

TEST(RoomTile, WhereTheAttemptStandsAndTheTimeLeft) {
  struct Row {
    const char* name;
    std::string json;
    std::chrono::milliseconds unchanged;
    int question, questions, answered;
    std::optional<long> left;
    bool counting;
  };
  // 475 s used leave 725. After 30 s a running tile shows 695, but at 60 s it counts as silent and
  // shows the 725 of its record, no longer counting. The ended attempt keeps the 1200 - 60 = 1140
  // s of Running().
  const Row rows[] = {
      {"on question 4, 30 s after its record, counts down",
       Json(OnQuestion(Started(), 4, 5, 0, 475)), 30s, 4, 10, 3, 725 - 30, true},
      {"no connection keeps the time its record left", Json(OnQuestion(Started(), 4, 5, 0, 475)),
       60s, 4, 10, 3, 725, false},
      {"the first format is on the question after its last answer",
       FirstFormat(OnQuestion(Started(), 4, 5, 0, 475)), 0s, 4, 10, 3, 725, true},
      {"ended, the last question reached and the time it left",
       Json(Ended(Running(), "answers", 4, 0)), 10min, 10, 10, 10, 1140, false},
      {"a time that cannot be read is not shown",
       [] {
         records::Record r = Running();
         r.timeLeft = "скоро";
         return Json(r);
       }(),
       0s, 2, 10, 1, std::nullopt, true},
      {"a countdown past its end is none left",
       [] {
         records::Record r = Running();
         // Reads as a time below zero, which becomes 0 left, unlike the text in the row above,
         // which gives no time at all.
         r.timeLeft = "-1:-5";
         return Json(r);
       }(),
       0s, 2, 10, 1, 0, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string error;
    const std::optional<Attempt> attempt = ReadAttempt(row.json, error);
    ASSERT_TRUE(attempt) << error;
    const RoomTile tile = TileOf(*attempt, row.unchanged);
    EXPECT_EQ(tile.question, row.question);
    EXPECT_EQ(tile.questions, row.questions);
    EXPECT_EQ(tile.answered, row.answered);
    EXPECT_EQ(tile.secondsLeft, row.left);
    EXPECT_EQ(tile.counting, row.counting);
  }
}

// The walk, the reads and the watcher together on a real folder: the
// program's own temporary copies and other files are no attempts.
TEST(RoomPoll, ReadsTheRecordsOfARealFolderAndNothingElse) {
  char pattern[] = "/tmp/kvarel-room-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path folder = pattern;
  std::filesystem::create_directories(folder / "st01");
  const auto write = [&](const std::filesystem::path& name, const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
  };
  write("st01/a.json", Json(Running()));
  // Picked up as a record, this would be damaged at both passes and turn into a note; the empty
  // notes below show it was left out.
  write("st01/.kvarel-Ab12Cd", kDamaged);
  write("st01/notes.txt", "не запись");
  // With an interval of 1 s the passes at 0 and 2 s are far enough apart for a damaged file to be
  // named.
  RoomWatcher watcher({1s, 3h});
  PollRoom(watcher, {folder.string()}, 0s);
  PollRoom(watcher, {folder.string()}, 2s);
  // Written over in place, not renamed as the stations do, so the file keeps its inode and the
  // change has to be noticed by other means.
  write("st01/a.json", Json(OnQuestion(Started(), 3, 4, -470, 70)));
  PollRoom(watcher, {folder.string()}, 3s);
  const RoomView view = watcher.View(3s, kWallStart + 3);
  EXPECT_EQ(view.notes, std::vector<std::string>{});
  EXPECT_EQ(watcher.TakeNews(), std::vector<std::string>{});
  ASSERT_EQ(view.tests.size(), 1u);
  ASSERT_EQ(view.tests[0].tiles.size(), 1u);
  EXPECT_EQ(view.tests[0].tiles[0].question, 3) << "the rewritten file was read again";
  std::filesystem::remove_all(folder);
}

}  // namespace
