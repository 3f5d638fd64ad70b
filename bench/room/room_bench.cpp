// The live room's page on a share of a school's day, 1,000 records in 25
// station folders as the program writes them, in the build folder on the
// machine's disk, all within the page's hours:
//
//   one poll of the unchanged share (walk, stamps compared, nothing read) and
//   one poll after 30 records were written anew (walk, 30 read and parsed),
//   each beside a plain walk of the same folders (opendir, readdir, fstatat of
//   every entry) measured in turn with it;
//
//   the page made and written (the view of 1,000 tiles, its HTML, the atomic
//   writer's durable replace) beside the same atomic writer replacing a file
//   with as many fixed bytes.
//
// Pairs in turn, which goes first changing; medians of the pairs' ratios.
// Targets: an unchanged poll at most 6 plain walks (it takes about 1.7: the
// walk also builds and sorts the paths, and every stamp is looked up); a poll
// after 30 changes at most 12 (about 2.5: the 30 read and parsed cost about
// one walk more); the page at most 10 plain atomic writes (about 3 on a disk
// whose sync takes a millisecond: the view and the HTML of 1,000 tiles cost
// about two such writes, so the figure grows on a faster disk and shrinks on a
// slower one). A poll that read unchanged files again takes about 20 walks,
// and a page that grew worse than linearly in its tiles would be far out. The
// absolute times are reported beside what the live page is meant to keep: a
// poll under 100 ms and a page under 50 ms.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/durable_file.h"
#include "records/file_name.h"
#include "records/record_json.h"
#include "room_page.h"
#include "room_poll.h"
#include "room_watcher.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kStations = 25;
constexpr int kPerStation = 40;
constexpr int kChanged = 30;
constexpr int kPairs = 21;
constexpr std::chrono::seconds kEvery(5);
constexpr double kMaxUnchangedOverWalk = 6;
constexpr double kMaxChangedOverWalk = 12;
constexpr double kMaxPageOverWrite = 10;

std::string Iso(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  std::string iso = text;
  return iso.insert(iso.size() - 2, ":");
}

// An attempt of twenty questions as a station writes it: finished, or on a
// question with the ones before answered; texts as long as a test's.
std::string Repeated(const char* text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

records::Record Written(int station, int n, int version, std::time_t now) {
  records::Record r;
  char id[16];
  std::snprintf(id, sizeof id, "%02x%06x", station, n);
  r.id = id;
  r.program = "Kvarel 2.0";
  r.station = "st" + std::to_string(station);
  r.account = "exam";
  r.testPath = "/srv/tests/Физика/Test.tst";
  r.testSha256 = std::string(64, 'a');
  r.askCount = r.asked = 20;
  r.loadedCount = 40;
  r.timeLimit = 30;
  r.surname = "Студентов" + std::to_string(n);
  r.group = "7А";
  r.started = Iso(now - 1800);
  r.updated = Iso(now - 60 + version);
  const bool finished = n % 4 != 0;
  r.onScreen = finished ? 0 : 1 + version % 20;
  r.answered = finished ? 20 : r.onScreen - 1;
  r.right = r.answered / 2;
  r.wrong = r.answered - r.right;
  r.timeLeft = "7:" + std::to_string(10 + version % 50);
  r.secondsUsed = 1380;
  r.version = version;
  for (int q = 1; q <= 20; ++q) r.order.push_back(q);
  for (int q = 1; q <= std::min(20, r.answered + (finished ? 0 : 1)); ++q)
    r.questions.push_back({q, q, Repeated("Ж", 100), q <= r.answered ? 1 : 0,
                           q <= r.answered ? Repeated("О", 60) : "", q <= r.answered ? q % 2 : 0});
  if (finished) {
    r.finished = true;
    r.endedBy = "answers";
    r.ended = r.updated;
    r.grade = 3;
    r.gradeText = "Удовлетворительно";
  }
  return r;
}

// As a copier puts a new version on a share: beside the file, then renamed
// over it; without the sync to disk, which is the stations' to wait for.
void Replace(const std::string& path, const std::string& bytes) {
  const std::string temporary = fs::path(path).parent_path() / ".kvarel-bench";
  std::ofstream(temporary, std::ios::binary) << bytes;
  fs::rename(temporary, path);
}

struct Share {
  std::string folder;
  std::vector<std::string> files;  // by station and number
  std::time_t now;
};

Share MakeShare(const std::string& folder) {
  Share share{folder, {}, std::time(nullptr)};
  for (int station = 1; station <= kStations; ++station) {
    const std::string stationFolder = folder + "/st" + std::to_string(station);
    fs::create_directories(stationFolder);
    for (int n = 0; n < kPerStation; ++n) {
      const records::Record r = Written(station, n, 1, share.now);
      share.files.push_back(stationFolder + "/" +
                            records::RecordFileName("2026-12-15_09-00-00", r));
      Replace(share.files.back(), records::RecordJson(r));
    }
  }
  return share;
}

// The floor: every entry of every folder looked at once, as any poll must.
std::size_t PlainWalk(const std::string& folder) {
  std::size_t entries = 0;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  std::vector<std::string> folders;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    struct stat info;
    if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    ++entries;
    if (S_ISDIR(info.st_mode)) folders.push_back(folder + "/" + entry->d_name);
  }
  closedir(dir);
  for (const std::string& sub : folders) entries += PlainWalk(sub);
  return entries;
}

double Milliseconds(const std::function<void()>& job) {
  const Clock::time_point start = Clock::now();
  job();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Pairs {
  std::vector<double> ours, floor, ratios;
  // Before each pair, prepare; then both in turn.
  void Measure(const std::function<void()>& prepare, const std::function<void()>& ourJob,
               const std::function<void()>& floorJob) {
    for (int pair = 0; pair < kPairs; ++pair) {
      double ourMs = 0, floorMs = 0;
      for (const bool oursNow : {pair % 2 == 0, pair % 2 != 0}) {
        prepare();
        (oursNow ? ourMs : floorMs) = Milliseconds(oursNow ? ourJob : floorJob);
      }
      ours.push_back(ourMs);
      floor.push_back(floorMs);
      ratios.push_back(ourMs / floorMs);
    }
  }
};

bool Report(const char* what, const char* floorName, const Pairs& pairs, double target,
            double limitMs, const char* limitName) {
  const double ratio = Median(pairs.ratios);
  const bool met = ratio <= target;
  std::printf("%s: %.2f ms, %s: %.2f ms (medians of %d pairs); the %s %s %.0f ms (reported)\n",
              what, Median(pairs.ours), floorName, Median(pairs.floor), kPairs, limitName,
              Median(pairs.ours) < limitMs ? "is under" : "is NOT under", limitMs);
  std::printf("ratio %s / %s: %.2f (target <= %.0f)  %s\n", what, floorName, ratio, target,
              met ? "ok" : "MISSED");
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_room FOLDER\n");
    return 2;
  }
  const std::string work = argv[1];
  const Share share = MakeShare(work + "/share");
  const std::vector<std::string> paths{share.folder};
  if (PlainWalk(share.folder) != static_cast<std::size_t>(kStations * (kPerStation + 1))) {
    std::printf("room bench: the share was not made\n");
    return 2;
  }

  RoomWatcher watcher({kEvery, std::chrono::hours(3)});
  long second = 0;
  const auto poll = [&] { PollRoom(watcher, paths, std::chrono::seconds(second += 5)); };
  // Read once, then once more as files changed at the pass before are.
  poll();
  poll();
  if (watcher.View(std::chrono::seconds(second), std::time(nullptr)).tests.at(0).tiles.size() !=
      static_cast<std::size_t>(kStations * kPerStation)) {
    std::printf("room bench: the watcher does not show every attempt\n");
    return 2;
  }

  Pairs unchanged;
  unchanged.Measure([&] { poll(); }, poll, [&] { PlainWalk(share.folder); });

  Pairs changed;
  int version = 1;
  const auto change = [&] {
    // Two quiet passes first, so that only these 30 are new at the timed one.
    poll();
    poll();
    ++version;
    for (int i = 0; i < kChanged; ++i) {
      const int station = 1 + i % kStations, n = 4 * (i / kStations);
      Replace(share.files[(station - 1) * kPerStation + n],
              records::RecordJson(Written(station, n, version, share.now)));
    }
  };
  changed.Measure(change, poll, [&] { PlainWalk(share.folder); });
  poll();
  bool changeSeen = false;
  for (const RoomTest& test : watcher.View(std::chrono::seconds(second), std::time(nullptr)).tests)
    for (const RoomTile& tile : test.tiles)
      changeSeen = changeSeen || (tile.station == "st1" && tile.surname == "Студентов0" &&
                                  tile.question == 1 + version % 20);
  if (!changeSeen) {
    std::printf("room bench: a changed record was not read\n");
    return 2;
  }

  const std::string page = work + "/room.html";
  const std::size_t pageBytes =
      RoomPage(watcher.View(std::chrono::seconds(second), std::time(nullptr)),
               {std::time(nullptr), kEvery, false})
          .size();
  const std::string fixed(pageBytes, 'x');
  Pairs written;
  written.Measure(
      [] {},
      [&] {
        const RoomView view = watcher.View(std::chrono::seconds(second), std::time(nullptr));
        platform::WriteFileDurably(page, RoomPage(view, {std::time(nullptr), kEvery, false}),
                                   platform::kReadableFiles);
      },
      [&] { platform::WriteFileDurably(work + "/fixed.html", fixed, platform::kReadableFiles); });

  std::printf("a share of %d records in %d folders; a page of %zu bytes\n", kStations * kPerStation,
              kStations, pageBytes);
  bool met = Report("poll of the unchanged share", "plain walk", unchanged, kMaxUnchangedOverWalk,
                    100, "poll");
  met = Report("poll after 30 records changed", "plain walk", changed, kMaxChangedOverWalk, 100,
               "poll") &&
        met;
  met = Report("page made and written", "atomic write of as many bytes", written, kMaxPageOverWrite,
               50, "page") &&
        met;
  return met ? 0 : 1;
}
