// The look at a results folder for interrupted attempts, as the program asks
// the copier for it after the operator's password, on a share of years: 100,000
// records as the program names them, finished ones of many tests, and the
// day's few unfinished ones of this test the latest. Beside it a plain
// listing of the same folder (opendir and readdir of every entry, nothing
// opened). Both are programs started the same way (the program's own runner,
// the answer captured), each from a cold cache: the caches are dropped when
// the machine lets us, and otherwise every file's and the folder's cached
// pages are let go (POSIX_FADV_DONTNEED), which leaves the kernel's cache of
// names and inodes warm; the figures say which was done.
//
// Pairs in turn, which goes first changing; the median of the pairs' ratios.
// Target: the look at most 4 plain listings. The look lists the folder too,
// sorts the names, and opens at most a few hundred files, the latest by the
// start in their names, whatever the folder holds: a ratio that holds on a
// machine twice as fast or as slow, as both do the same listing, and on a
// slower one the copier's own time cuts its opening short. From a dropped
// cache it takes about 1.5 to 1.7 (a listing of about 250 ms, the look about
// 450 ms, its time running out after some 150 to 300 files opened); a look
// that opened every file, as it once did, took 80 (18 s).
//
// bench_share_look list FOLDER is the plain listing.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/process_runner.h"
#include "platform/runtime/share_protocol.h"
#include "records/file_name.h"
#include "records/record_json.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFiles = 100000;
constexpr int kUnfinished = 12;
constexpr int kPairs = 9;
constexpr double kMaxLookOverListing = 4;
const std::string kTest(64, 'a');

records::Record Attempt(int n, bool finished) {
  records::Record r;
  char id[16];
  std::snprintf(id, sizeof id, "%08x", n);
  r.id = id;
  r.station = "st" + std::to_string(n % 30);
  r.account = "exam";
  r.testSha256 = finished ? std::string(64, "0123456789abcdef"[n % 16]) : kTest;
  r.testPath = "/srv/kvarel/geometry/Test.tst";
  r.askCount = r.loadedCount = r.asked = 20;
  r.timeLimit = 45;
  r.surname = "Студент" + std::to_string(n);
  r.group = "7А";
  r.started = r.updated = "2026-12-15T09:41:07+03:00";
  r.finished = finished;
  r.timeLeft = "12:00";
  for (int q = 1; q <= 20; ++q) {
    r.questions.push_back({q, q, "Вопрос о треугольнике и его углах, номер " + std::to_string(q), 1, "Ответ", q % 2});
    r.order.push_back(q);
  }
  r.onScreen = 20;
  return r;
}

// The records' start times run over years, one a day per ten minutes.
std::string StartOf(int n) {
  const std::time_t start = 1500000000 + static_cast<std::time_t>(n) * 600;
  std::tm local{};
  gmtime_r(&start, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
  return text;
}

void MakeShare(const fs::path& folder) {
  fs::create_directories(folder);
  for (int n = 0; n < kFiles; ++n) {
    const records::Record r = Attempt(n, n < kFiles - kUnfinished);
    std::ofstream(folder / records::RecordFileName(StartOf(n), r)) << records::RecordJson(r);
  }
}

// Whether the kernel's caches could be dropped whole.
bool DropCaches(const fs::path& folder) {
  ::sync();
  if (std::ofstream drop("/proc/sys/vm/drop_caches"); drop && (drop << "3").flush()) return true;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED), ::close(fd);
  }
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED), ::close(fd);
  return false;
}

double Seconds(const platform::ProcessOptions& options, std::string* output = nullptr) {
  const auto start = Clock::now();
  const platform::ProcessResult result = platform::RunProcess(options);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!result.Succeeded()) {
    std::fprintf(stderr, "%s did not end well\n", options.program.c_str());
    std::exit(1);
  }
  if (output) *output = result.output;
  return seconds;
}

platform::ProcessOptions Started(const std::string& program, std::vector<std::string> arguments) {
  platform::ProcessOptions options;
  options.program = program;
  options.arguments = std::move(arguments);
  options.environment = std::vector<std::string>{};
  options.input = options.errors = platform::Stream::Nothing;
  options.output = platform::Stream::Captured;
  options.outputBytes = platform::kMaxLookAnswerBytes;
  return options;
}

int List(const char* folder) {
  DIR* listing = ::opendir(folder);
  if (!listing) return 1;
  long entries = 0;
  while (::readdir(listing)) ++entries;
  ::closedir(listing);
  std::printf("%ld\n", entries);
  return 0;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "list") return List(argv[2]);
  if (argc != 3) return 2;
  const fs::path folder = fs::path(argv[1]) / "share";
  MakeShare(folder);
  const auto look = Started(argv[2], {platform::kLookArgument, folder.string(), kTest});
  const auto list = Started("/proc/self/exe", {"list", folder.string()});
  std::vector<double> looks, lists, ratios;
  bool dropped = true;
  platform::LookAnswer answer;
  for (int pair = 0; pair < kPairs; ++pair) {
    double lookTime = 0, listTime = 0;
    for (int turn = 0; turn < 2; ++turn) {
      dropped = DropCaches(folder) && dropped;
      if ((turn == 0) == (pair % 2 == 0)) {
        std::string output;
        lookTime = Seconds(look, &output);
        answer = platform::ReadLookAnswer(output);
      } else {
        listTime = Seconds(list);
      }
    }
    looks.push_back(lookTime);
    lists.push_back(listTime);
    ratios.push_back(lookTime / listTime);
  }
  // The newest records come first, but a copier out of its own time on a busy
  // machine may have opened none of them: reported, as the time is the target.
  const auto unfinished = std::count_if(answer.records.begin(), answer.records.end(), [](const auto& found) {
    std::string error;
    const std::optional<records::Record> r = records::ReadRecord(found.bytes, error);
    return r && !r->finished;
  });
  std::printf("the look answered %zu records, %ld of the %d unfinished ones, the newest (reported)\n",
              answer.records.size(), static_cast<long>(unfinished), kUnfinished);
  const double ratio = Median(ratios);
  std::printf("cache before each run: %s\n",
              dropped ? "dropped whole (drop_caches)"
                      : "files' and folder's pages let go (drop_caches refused: names and inodes stay cached)");
  std::printf("look at %d files (%d answered, %d files not opened): %.1f ms; plain listing: %.1f ms; median of %d pairs\n",
              kFiles, static_cast<int>(answer.records.size()), answer.unread, Median(looks) * 1e3,
              Median(lists) * 1e3, kPairs);
  std::printf("ratio look / plain listing: %.2f (target <= %.0f)  %s\n", ratio, kMaxLookOverListing,
              ratio <= kMaxLookOverListing ? "ok" : "MISSED");
  return ratio <= kMaxLookOverListing ? 0 : 1;
}
