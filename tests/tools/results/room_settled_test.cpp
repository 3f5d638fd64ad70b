// A share of years under the live room: the records no page can show any
// more are kept as hashes only, and the page is the very page of a watcher
// that keeps every record whole, pass by pass, as old files are rewritten,
// copied and removed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QDateTime>
#include <QTimeZone>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "records/record_json.h"
#include "room_page.h"
#include "room_poll.h"
#include "room_watcher.h"

namespace {

using namespace std::chrono_literals;

const std::time_t kWallStart =
    QDateTime(QDate(2026, 12, 15), QTime(10, 0), QTimeZone(3 * 3600)).toSecsSinceEpoch();

std::string At(std::int64_t offset) {
  return QDateTime::fromSecsSinceEpoch(kWallStart + offset, QTimeZone(3 * 3600))
      .toString(Qt::ISODate)
      .toStdString();
}

// An attempt of a ten-question test started `started` seconds from the watch's start.
records::Record Attempt(const std::string& station, const std::string& id, std::int64_t started) {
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
  r.surname = "Петров " + id;
  r.group = "7А";
  r.started = At(started);
  r.updated = At(started + 300);
  r.wrong = 0;
  r.timeLeft = "15:00";
  r.order = {3, 1, 4, 15, 9, 2, 6, 5, 13, 8};
  r.onScreen = 4;
  r.answered = r.right = 3;
  r.version = 5;
  return r;
}

records::Record Finished(records::Record r) {
  r.finished = true;
  r.endedBy = "answers";
  r.ended = r.updated = At(std::stoll(r.id.substr(1)) * -86400 - 3600 * 5 + 900);
  r.answered = 10;
  r.right = 7;
  r.wrong = 3;
  r.grade = 4;
  r.gradeText = "Оценка";
  r.onScreen = 0;
  ++r.version;
  return r;
}

constexpr int kOld = 300;  // finished on days before the watch

class Share {
 public:
  Share() {
    char pattern[] = "/tmp/kvarel-room-settled-XXXXXX";
    EXPECT_NE(::mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  ~Share() { std::filesystem::remove_all(folder); }

  void Write(const std::string& name, const records::Record& r) {
    std::filesystem::create_directories((folder / name).parent_path());
    std::ofstream(folder / name, std::ios::binary) << records::RecordJson(r);
  }

  // Both watchers pass; the pages they give at that second.
  void Pass(long second) {
    PollRoom(keeping, {folder.string()}, std::chrono::seconds(second));
    PollRoom(settling, {folder.string()}, std::chrono::seconds(second), kWallStart + second);
    const PageTimes times{kWallStart + second, 5s, false};
    keepingPage = RoomPage(keeping.View(std::chrono::seconds(second), kWallStart + second), times);
    settlingPage =
        RoomPage(settling.View(std::chrono::seconds(second), kWallStart + second), times);
  }

  std::filesystem::path folder;
  RoomWatcher keeping{{5s, 3h}};
  RoomWatcher settling{{5s, 3h}};
  std::string keepingPage, settlingPage;
};

records::Record Old(int day) {
  return Finished(Attempt("st" + std::to_string(day % 20 + 1), "d" + std::to_string(day),
                          std::int64_t{day} * -86400 - 3600 * 5));
}

TEST(RoomSettled, AShareOfYearsGivesThePageOfEveryRecordKeptWholeAndKeepsNoneOfTheOldOnes) {
  Share share;
  for (int day = 1; day <= kOld; ++day)
    share.Write("old/" + std::to_string(day) + ".json", Old(day));
  // Copies of old attempts: the same record twice, and one copied mid-way.
  share.Write("copies/2.json", Old(2));
  records::Record midway = Old(3);
  midway.finished = false;
  midway.ended.clear();
  midway.endedBy.clear();
  midway.grade.reset();
  midway.version = 5;
  midway.updated = At(3 * -86400 - 3600 * 5 + 300);
  share.Write("copies/3.json", midway);
  // Today's: one at work, one finished an hour ago.
  share.Write("today/st01.json", Attempt("st01", "t1", -600));
  records::Record hourAgo = Attempt("st02", "t2", -5400);
  hourAgo.finished = true;
  hourAgo.endedBy = "answers";
  hourAgo.ended = hourAgo.updated = At(-3600);
  hourAgo.grade = 5;
  share.Write("today/st02.json", hourAgo);

  share.Pass(0);
  EXPECT_EQ(share.settlingPage, share.keepingPage);
  EXPECT_NE(share.settlingPage.find("Петров t1"), std::string::npos);
  EXPECT_EQ(share.settlingPage.find("Петров d1"), std::string::npos);
  EXPECT_EQ(share.keeping.AttemptsKept(), kOld + 2u);
  EXPECT_EQ(share.settling.AttemptsKept(), 2u) << "only today's attempts are kept whole";

  // An old file written again as it was, an old attempt mended, copies of
  // others written again (one behind the copy that counts), and one removed.
  share.Write("old/1.json", Old(1));
  records::Record mended = Old(7);
  mended.surname = "Сидоров";
  share.Write("old/7.json", mended);
  share.Write("copies/2.json", Old(2));
  share.Write("copies/3.json", midway);
  std::filesystem::remove(share.folder / "old/9.json");
  for (const long second : {5L, 10L, 15L}) {
    share.Pass(second);
    EXPECT_EQ(share.settlingPage, share.keepingPage) << "at " << second << " s";
  }
  EXPECT_NE(share.settlingPage.find("Сидоров"), std::string::npos) << "a mended record is news";
  EXPECT_EQ(share.settlingPage.find("Петров d1<"), std::string::npos);
  EXPECT_EQ(share.settling.AttemptsKept(), 6u) << "today's two and the four old ones read again";
}

}  // namespace
