// The records, two ways of use:
//
// bench_records press FOLDER
//   What keeping the record adds to a press, wall time, at the longest record
//   of a run of 50 questions, beside a plain writer making the same record's
//   JSON (texts converted from Windows-1251 by a table, escaped, appended)
//   and handing it to a thread of its own that writes it durably: the least
//   any press that keeps the record without waiting for the disk does. Pairs
//   in turn, which goes first changing, the writers idle before each as
//   between real presses. Target: the median of the pairs' ratios at most 10;
//   the press now takes about 3 to 7, its JSON being built by joining copies.
//   A press that waited for a disk whose durable write costs more than a few
//   plain writers would miss it. That write of the same bytes (in FOLDER, the
//   machine's disk) is reported: it is the disk's speed, and a RAM disk makes
//   it nearly free.
//
// bench_records read ROOM
//   The floor kvarel-results is measured against (bench/records/run.sh): every
//   .json file under ROOM read, parsed by Qt's JSON reader and kept until all
//   are read, on as many threads as the tool takes. Exits 1 when a file does
//   not parse.
#include <unistd.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/runtime/durable_file.h"
#include "records/keeping/record_keeping.h"
#include "records/keeping/spool_writer.h"
#include "run/record.h"
#include "run/state.h"
#include "testdata/bank.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPairs = 41;
constexpr double kMaxOverPlain = 10.0;

void FillRun() {
  static const std::string question = std::string(200, '\xe0') + "\r";
  static const std::string answer = std::string(120, '\xe1') + "\r";
  test_::TimeLimit = 45;
  for (int q = 1; q <= test_::kMaxQuestions; ++q) {
    test_::Questions[q].Text = question;
    for (int a = 1; a <= 4; ++a) {
      test_::Questions[q].Answers[a] = answer;
      test_::Questions[q].Scores[a] = a == 1;
    }
    test_::Questions[q].AnswerCount = 4;
    test_::Order[q] = q;
  }
  test_::LoadedCount = test_::AskCount = test_::kMaxQuestions;
  test_::Surname = "Петров";
  test_::Group = "7А";
  test_::Pos = 1;
}

// Windows-1251 upper half to UTF-8 by a table, as a plain program would.
std::array<std::string, 128> CyrillicTable() {
  std::array<std::string, 128> table;
  for (int b = 0; b < 128; ++b) {
    unsigned cp = 0xFFFD;
    if (b >= 0x40) cp = 0x410 + (b - 0x40);  // А..я
    else if (b == 0x28) cp = 0x401;           // Ё
    else if (b == 0x38) cp = 0x451;           // ё
    table[b] = cp < 0x800 ? std::string{static_cast<char>(0xC0 | cp >> 6), static_cast<char>(0x80 | (cp & 0x3F))}
                          : std::string{"\xEF\xBF\xBD"};
  }
  return table;
}

void AppendText(std::string& json, std::string_view ansi) {
  static const std::array<std::string, 128> table = CyrillicTable();
  json += '"';
  for (const char c : ansi) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80) json += table[b - 0x80];
    else if (c == '\r') json += "\\n";
    else if (c == '"' || c == '\\') (json += '\\') += c;
    else if (b < 0x20) json += ' ';
    else json += c;
  }
  json += '"';
}

void AppendField(std::string& json, const char* indent, const char* key, const std::string& value, bool more = true) {
  ((((json += indent) += '"') += key) += "\": ") += value;
  json += more ? ",\n" : "\n";
}

// The record the press at position Pos keeps, written plainly: the same keys
// and texts, times and names of the same length.
std::string PlainRecord() {
  const std::string time = "\"2026-12-15T10:00:00+03:00\"";
  std::string json = "{\n";
  AppendField(json, "  ", "format", "\"kvarel-result/1\"");
  AppendField(json, "  ", "program", "\"Kvarel 2.0\"");
  AppendField(json, "  ", "id", "\"0123abcd\"");
  AppendField(json, "  ", "station", "\"" + std::string(8, 's') + "\"");
  AppendField(json, "  ", "account", "\"" + std::string(8, 'a') + "\"");
  json += "  \"test\": {\n";
  AppendField(json, "    ", "path", "\"" + std::string(40, 'p') + "\"");
  AppendField(json, "    ", "sha256", "null");
  AppendField(json, "    ", "askCount", std::to_string(test_::AskCount));
  AppendField(json, "    ", "loadedCount", std::to_string(test_::LoadedCount));
  AppendField(json, "    ", "timeLimit", std::to_string(test_::TimeLimit), false);
  json += "  },\n";
  AppendField(json, "  ", "surname", "\"Петров\"");
  AppendField(json, "  ", "group", "\"7А\"");
  AppendField(json, "  ", "started", time);
  AppendField(json, "  ", "updated", time);
  AppendField(json, "  ", "ended", "null");
  AppendField(json, "  ", "finished", "false");
  AppendField(json, "  ", "endedBy", "null");
  const int answered = test_::Pos - 2;
  AppendField(json, "  ", "asked", std::to_string(test_::AskCount));
  AppendField(json, "  ", "answered", std::to_string(answered));
  AppendField(json, "  ", "right", std::to_string(answered));
  AppendField(json, "  ", "wrong", "0");
  AppendField(json, "  ", "rightAnswers", std::to_string(answered));
  AppendField(json, "  ", "points", std::to_string(answered));
  AppendField(json, "  ", "timeLeft", "\"45:00\"");
  AppendField(json, "  ", "grade", "null");
  AppendField(json, "  ", "gradeText", "null");
  json += "  \"questions\": [\n";
  const int shown = std::min<int>(test_::Pos - 1, test_::AskCount);
  for (int position = 1; position <= shown; ++position) {
    const test_::TQuestion& q = test_::Questions[test_::Order[position]];
    const bool scored = position <= answered;
    std::string text, answerText;
    AppendText(text, q.Text.View());
    AppendText(answerText, scored ? q.Answers[1].View() : std::string_view());
    json += "    {\n";
    AppendField(json, "      ", "position", std::to_string(position));
    AppendField(json, "      ", "number", std::to_string(test_::Order[position]));
    AppendField(json, "      ", "text", text);
    AppendField(json, "      ", "answer", scored ? "1" : "0");
    AppendField(json, "      ", "answerText", answerText);
    AppendField(json, "      ", "score", scored ? "1" : "0", false);
    json += position < shown ? "    },\n" : "    }\n";
  }
  json += "  ]\n}\n";
  return json;
}

// The plain writer's thread: takes the newest record and writes it durably,
// as the program's writer does, so that both presses wake a thread alike.
class PlainWriter {
 public:
  explicit PlainWriter(std::string path) : path_(std::move(path)), thread_([this] { Run(); }) {}
  ~PlainWriter() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  void Hand(std::string bytes) {
    {
      std::lock_guard lock(mutex_);
      pending_ = std::move(bytes);
      busy_ = true;
    }
    changed_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return stop_ || busy_; });
      if (stop_) return;
      const std::string bytes = std::move(pending_);
      lock.unlock();
      platform::WriteFileDurably(path_, bytes);
      lock.lock();
      busy_ = false;
      changed_.notify_all();
    }
  }

  std::string path_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string pending_;
  bool busy_ = false, stop_ = false;
  std::thread thread_;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Milliseconds(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What a press of the running test has its record keeping do.
void KeepPress(std::int32_t chosen) {
  test_::NoteChosen(chosen);
  records::KeepRecord(test_::AttemptNow());
}

int Press(const std::string& folder) {
  std::filesystem::create_directories(folder);
  // The program reads only a settings file that no one but root can change,
  // and /run is such a place wherever the build lies.
  const std::filesystem::path settingsFolder = "/run/kvarel-bench-records-" + std::to_string(getpid());
  std::filesystem::create_directories(settingsFolder);
  std::filesystem::permissions(settingsFolder, std::filesystem::perms(0755));
  const std::string settings = (settingsFolder / "Kvarel.ini").string();
  std::ofstream(settings) << "[General]\nResultsSpool=" << folder << "/spool\n";
  std::filesystem::permissions(settings, std::filesystem::perms(0644));
  records::ReadResultsSettings(settings);
  std::filesystem::remove_all(settingsFolder);
  FillRun();
  test_::Pos = 2;
  KeepPress(0);  // the Start press
  const std::filesystem::path spool = (std::filesystem::path(folder) / "spool").lexically_normal();
  if (std::filesystem::path(records::RecordFile()).parent_path().lexically_normal() != spool) {
    std::printf("record bench: the record went to %s, not to %s/spool: the settings were not read (run as root)\n",
                records::RecordFile().c_str(), folder.c_str());
    return 2;
  }
  // Up to the last question: the longest record a press keeps while the test runs.
  while (test_::Pos < test_::AskCount) {
    ++test_::Pos;
    KeepPress(1);
  }

  std::vector<double> press, plain, ratios;
  std::size_t plainBytes = 0;
  bool written = true;
  PlainWriter plainWriter(folder + "/plain.json");
  for (int pair = 0; pair < kPairs; ++pair) {
    double pressMs = 0, plainMs = 0;
    for (const bool pressNow : {pair % 2 == 0, pair % 2 != 0}) {
      // Presses come seconds apart: the writers have finished the last record.
      written = records::WaitForWrites(std::chrono::seconds(30)).finished && written;
      plainWriter.Wait();
      const Clock::time_point start = Clock::now();
      if (pressNow) {
        KeepPress(1);
      } else {
        std::string record = PlainRecord();
        plainBytes += record.size();
        plainWriter.Hand(std::move(record));
      }
      (pressNow ? pressMs : plainMs) = Milliseconds(start);
    }
    press.push_back(pressMs);
    plain.push_back(plainMs);
    ratios.push_back(pressMs / plainMs);
  }
  written = records::WaitForWrites(std::chrono::seconds(30)).finished && written;
  const std::string record = FileText(records::RecordFile());
  plainBytes /= kPairs;

  // The same bytes written durably, as the press would if it waited for the disk.
  std::vector<double> durable;
  for (int i = 0; i < 11; ++i) {
    const Clock::time_point start = Clock::now();
    platform::WriteFileDurably(folder + "/spool/durable.json", record);
    durable.push_back(Milliseconds(start));
  }
  std::filesystem::remove_all(folder + "/spool");

  // The plain record must be the same size as the kept one, or it proves nothing.
  const double sizeRatio = double(plainBytes) / double(record.size());
  if (!written || record.empty() || sizeRatio < 0.95 || sizeRatio > 1.05) {
    std::printf("record bench: the kept record (%zu bytes) and the plain one (%zu bytes) differ\n", record.size(),
                plainBytes);
    return 2;
  }
  const double ratio = Median(ratios);
  const bool met = ratio <= kMaxOverPlain;
  std::printf("record kept after an answer (%zu bytes), wall time, median of %d pairs: press %.3f ms, "
              "plain writer %.3f ms\n", record.size(), kPairs, Median(press), Median(plain));
  std::printf("ratio press / plain writer: %.2f (target <= %.0f)  %s\n", ratio, kMaxOverPlain, met ? "ok" : "MISSED");
  std::printf("the same bytes written durably: %.2f ms median, %.2f x the press (reported: the disk's speed; "
              "the press waits for no disk)\n", Median(durable), Median(durable) / Median(press));
  return met ? 0 : 1;
}

// The record parsed, or nothing when it does not parse as a record's object.
std::optional<QJsonObject> Parse(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  QJsonParseError error{};
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject() ||
      !document.object().value(QLatin1StringView("format")).isString())
    return std::nullopt;
  return document.object();
}

// Walks, reads and parses like the tool, and keeps what it parsed until all
// are read, as the tool must to make its report; nothing more.
int Read(const std::string& room) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(room))
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  const std::size_t workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  std::vector<std::optional<QJsonObject>> parsed(files.size());
  std::vector<std::thread> threads;
  for (std::size_t w = 0; w < workers; ++w)
    threads.emplace_back([&, w] {
      for (std::size_t i = w; i < files.size(); i += workers) parsed[i] = Parse(files[i]);
    });
  for (std::thread& t : threads) t.join();
  return std::all_of(parsed.begin(), parsed.end(), [](const auto& record) { return record.has_value(); }) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "press") == 0) return Press(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "read") == 0) return Read(argv[2]);
  std::fprintf(stderr, "usage: bench_records press FOLDER | read ROOM\n");
  return 2;
}
