// A model of the stations of one room on one share: each writes its attempts
// into its spool, copies them by the copier's rule, is cut off and started
// again, looks at its spool and at a view of the share that may be late (the
// files it lists and the names it finds missing; a file it opens is read as
// it is),
// claims what it continues and finishes it. The share loses writes and
// stops answering a station for a while; the stations' clocks are hours
// apart. Over many seeded interleavings, after every step, it checks that
// one attempt has one writer under each claim, that the share's copy never
// goes back to a lower claim, that a finished record never changes, that no
// station continues what it saw finished, and that a name never changes
// its attempt. The decisions are the program's own: ClaimNext, DecideCopy,
// MayWriteOver, JudgeRecords, NoteResumption.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "records/claims.h"
#include "records/copier/spool_record.h"
#include "records/file_name.h"
#include "records/keeping/continuation.h"
#include "records/record_json.h"

namespace records::testing {
namespace {

using records::Record;

const std::string kTest(64, 'e');
const std::string kTestPath = "/srv/tests/Физика/Test.tst";
constexpr int kQuestions = 5;
// Minutes: the test never runs out of time in the model.
constexpr int kTimeLimit = 600;
constexpr int kStations = 4;
constexpr int kSteps = 400;
constexpr int kSeeds = 200;

// Records read once in a run: the model reads the same bytes at every step.
std::map<std::string, std::optional<Record>>& ReadBefore() {
  static auto* read = new std::map<std::string, std::optional<Record>>;
  return *read;
}

std::optional<Record> Read(const std::string& bytes) {
  auto& read = ReadBefore();
  const auto found = read.find(bytes);
  if (found != read.end()) return found->second;
  std::string error;
  return read.emplace(bytes, records::ReadRecord(bytes, error)).first->second;
}

// What the share holds: the bytes and the share's own time of each file.
struct File {
  std::string bytes;
  long changed = 0;
};
using Folder = std::map<std::string, File>;

struct Running {
  std::string name;
  Record record;
};

struct Station {
  std::string name;
  int hoursAhead = 0;  // its clock, against the share's
  Folder spool;
  std::optional<Running> running;
  bool shareAnswers = true;
  Folder seen;  // the share as this station's last look saw it
};

// Which of the program's rules the model breaks, to show that it notices.
struct Model {
  std::mt19937 random;
  long now = 0;  // the share's clock, in seconds
  Folder share;
  std::vector<Station> stations;
  int attempts = 0;
  int racesLost = 0;  // claims found taken, or the attempt finished
  // Every failure of a property, with the step it came at.
  std::vector<std::string> failures;
  // The station that holds each claim of each attempt by its id; claim 0 is
  // the station that started it.
  std::map<std::pair<std::string, int>, std::string> holders;
  std::map<std::string, int> highestOnShare;
  std::map<std::string, std::string> attemptOfName;  // every folder's names alike
  std::map<std::string, std::string> finishedBytes;  // "folder/name" -> bytes once finished

  explicit Model(unsigned seed) : random(seed) {
    ReadBefore().clear();
    for (int i = 0; i < kStations; ++i)
      stations.push_back({"st" + std::to_string(11 + i), (i * 5) % 12 - 4, {}, {}, true, {}});
  }

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
  bool Chance(int percent) { return Below(100) < percent; }

  // The station's local time: hours apart from the others, for texts only.
  std::string At(const Station& s) const {
    const long t = 9 * 3600 + now + s.hoursAhead * 3600L;
    char text[40];
    std::snprintf(text, sizeof text, "2026-12-15T%02ld:%02ld:%02ld+03:00", (t / 3600) % 24, (t / 60) % 60, t % 60);
    return text;
  }

  void Fail(const std::string& what) { failures.push_back("at " + std::to_string(now) + " s: " + what); }

  // Every write into a folder goes here: a name keeps its attempt.
  void Put(Folder& folder, const std::string& where, const std::string& name, const std::string& bytes) {
    const std::optional<Record> r = Read(bytes);
    const std::string key = where + "/" + name;
    const std::string attempt = r ? r->id + "|" + r->station + "|" + r->started : "?";
    const auto [known, fresh] = attemptOfName.emplace(key, attempt);
    if (!fresh && known->second != attempt) Fail(key + " taken by another attempt");
    const auto finished = finishedBytes.find(key);
    if (finished != finishedBytes.end() && finished->second != bytes) Fail(key + ": a finished record replaced");
    if (r && r->finished) finishedBytes.emplace(key, bytes);
    folder[name] = {bytes, now};
  }

  void Start(Station& s) {
    Record r;
    char id[9];
    std::snprintf(id, sizeof id, "%08x", 0xa0000000u + static_cast<unsigned>(attempts++));
    r.id = id;
    r.program = "Kvarel 2.0";
    r.station = s.name;
    r.account = "student";
    r.testPath = kTestPath;
    r.testSha256 = kTest;
    r.askCount = r.asked = r.loadedCount = kQuestions;
    r.timeLimit = kTimeLimit;
    r.surname = "Ученик" + std::to_string(attempts);
    r.group = "7А";
    r.started = r.updated = At(s);
    r.timeLeft = "600:00";
    for (int n = 1; n <= kQuestions; ++n) r.order.push_back(n);
    r.onScreen = 1;
    r.questions = {{1, 1, "Вопрос 1", 0, "", 0}};
    r.version = 1;
    holders[{r.id, 0}] = s.name;
    const std::string name = records::OwnFileName(r);
    s.running = Running{name, r};
    Put(s.spool, s.name, name, records::RecordJson(r));
  }

  // An answer or a heartbeat, then the write; the last answer finishes it.
  void Answer(Station& s) {
    Record& r = s.running->record;
    r.updated = At(s);
    r.secondsUsed += 15;
    if (Chance(60)) {
      r.questions.back() = {r.answered + 1, r.order[r.answered], "Вопрос", 1, "да", 1};
      ++r.answered;
      ++r.right;
      if (r.answered == kQuestions) {
        r.finished = true;
        r.endedBy = "answers";
        r.ended = r.updated;
        r.onScreen = 0;
      } else {
        r.onScreen = r.answered + 1;
        r.questions.push_back({r.onScreen, r.order[r.answered], "Вопрос", 0, "", 0});
      }
    }
    ++r.version;
    Put(s.spool, s.name, s.running->name, records::RecordJson(r));
    if (r.finished) s.running.reset();
  }

  // One pass of the copier, cut off after any file; the share may lose a write.
  void Copy(Station& s) {
    if (!s.shareAnswers) return;
    std::vector<std::string> names;
    for (const auto& [name, file] : s.spool) names.push_back(name);
    std::shuffle(names.begin(), names.end(), random);
    if (Chance(20)) names.resize(Below(static_cast<int>(names.size()) + 1));
    for (const std::string& name : names) {
      const std::string bytes = s.spool[name].bytes;
      const std::optional<Record> ours = Read(bytes);
      if (!ours) continue;
      records::ShareCopy there;
      const auto found = share.find(name);
      there.exists = found != share.end();
      if (there.exists) {
        there.sameBytes = found->second.bytes == bytes;
        there.record = Read(found->second.bytes);
      }
      // A file opened is read as it is now (close-to-open), but a name
      // looked up may be remembered missing for a while (NFS caches that).
      const auto claim = s.seen.find(records::ClaimFileName(name, ours->claim + 1));
      there.nextClaimExists =
          claim != s.seen.end() && records::ReadClaimText(0, claim->second.bytes).station != s.name;
      const auto write = [&](const std::string& to, const std::string& what) {
        if (!Chance(10)) Put(share, "share", to, what);  // else lost: tried again at the next pass
      };
      switch (records::DecideCopy(*ours, there)) {
        case records::CopyStep::Nothing:
          break;
        case records::CopyStep::Beside:
          write(records::ForkFileName(name, *ours), bytes);
          break;
        case records::CopyStep::SaveThenWrite:
          write(records::ForkFileName(name, *there.record), found->second.bytes);
          [[fallthrough]];
        case records::CopyStep::Write:
          write(name, bytes);
      }
    }
  }

  records::ClaimFolder ClaimsOf(Station& s) {
    return {[this, &s](const std::string& name, const std::string& bytes) {
              if (!s.shareAnswers) return EIO;
              if (share.count(name)) return EEXIST;
              share[name] = {bytes, now};
              return 0;
            },
            [this, &s](const std::string& name) -> std::optional<std::string> {
              const auto found = share.find(name);
              if (!s.shareAnswers || found == share.end()) return std::nullopt;
              return found->second.bytes;
            }};
  }

  // The operator's password on a station not running: the look, the
  // dialog's choice of one offered attempt, the claim and the continuation.
  void Restart(Station& s) {
    s.running.reset();
    if (s.shareAnswers && Chance(60)) s.seen = share;  // else the look sees the share late
    std::vector<records::FoundRecord> found;
    for (const auto& [name, file] : s.spool)
      if (const auto r = Read(file.bytes)) found.push_back({*r, name, records::FoundRecord::Spool, 0});
    if (s.shareAnswers)
      for (const auto& [name, file] : s.seen)
        if (IsRecordFileName(name))
          if (const auto r = Read(file.bytes)) found.push_back({*r, name, records::FoundRecord::Share, now - file.changed});
    const records::Here here{kTest, kTestPath, s.name, "student", kQuestions, kQuestions, kTimeLimit};
    const std::vector<records::Verdict> verdicts = records::JudgeRecords(found, here);
    std::vector<records::FoundRecord> offered;
    for (std::size_t i = 0; i < found.size(); ++i)
      if (verdicts[i] == records::Verdict::Offered) offered.push_back(found[i]);
    if (offered.empty()) return;
    records::FoundRecord chosen = offered[Below(static_cast<int>(offered.size()))];
    for (const records::FoundRecord& f : found)
      if (f.record.finished && records::SameAttempt(f.record, chosen.record))
        Fail(s.name + " offered " + chosen.fileName + ", which it saw finished");
    const auto spoolCopy = s.spool.find(chosen.fileName);
    if (!records::MayWriteOver(
            spoolCopy == s.spool.end() ? std::nullopt : std::optional<std::string>(spoolCopy->second.bytes),
            chosen.record))
      return;
    if (s.shareAnswers) {
      records::ClaimAnswer answer =
          records::ClaimNext(ClaimsOf(s), chosen.fileName, chosen.record.claim, s.name, At(s));
      // The copier made the claim but its answer came too late: no claim, as far as the program knows.
      if (Chance(10)) answer.outcome = records::ClaimAnswer::Failed;
      if (answer.outcome == records::ClaimAnswer::Claimed) {
        holders.emplace(std::make_pair(chosen.record.id, answer.claim.number), s.name);
        chosen.record.claim = answer.claim.number;
      } else if (answer.outcome != records::ClaimAnswer::Failed) {
        ++racesLost;
        return;  // told who has it; no question shown
      } else if (chosen.place == records::FoundRecord::Share) {
        return;
      }
    } else if (chosen.place == records::FoundRecord::Share) {
      return;
    }
    if (Chance(10)) return;  // cut between the claim and the first write
    records::NoteResumption(chosen.record, At(s), s.name);
    ++chosen.record.version;
    chosen.record.updated = At(s);
    s.running = Running{chosen.fileName, chosen.record};
    Put(s.spool, s.name, chosen.fileName, records::RecordJson(chosen.record));
  }

  // A record someone made under the name of another attempt's file.
  void Plant(Station& s) {
    if (s.spool.empty()) return;
    auto it = s.spool.begin();
    std::advance(it, Below(static_cast<int>(s.spool.size())));
    std::optional<Record> r = Read(it->second.bytes);
    if (!r || !IsRecordFileName(it->first) || share.count(it->first)) return;
    r->id = "0badf00d";
    r->finished = false;
    r->onScreen = r->answered + 1;
    // Not through Put: it is no write of the program's; its name is its own now.
    share[it->first] = {records::RecordJson(*r), now - 3600};
    attemptOfName["share/" + it->first] = r->id + "|" + r->station + "|" + r->started;
  }

  void Check() {
    for (const auto& [name, file] : share) {
      if (!IsRecordFileName(name)) continue;
      const std::optional<Record> r = Read(file.bytes);
      if (!r || r->id == "0badf00d") continue;
      int& highest = highestOnShare[name];
      if (r->claim < highest) Fail(name + ": the share's copy went back to claim " + std::to_string(r->claim));
      highest = std::max(highest, r->claim);
    }
    // One writer under each claim: every copy anywhere is its holder's.
    const auto ownedCopies = [&](const Folder& folder, const std::string& where) {
      for (const auto& [name, file] : folder) {
        const std::optional<Record> r = Read(file.bytes);
        if (!r || r->id == "0badf00d" || name.find(".claim-") != std::string::npos) continue;
        const auto holder = holders.find({r->id, r->claim});
        const std::string writer = records::BranchStation(*r);
        if (holder == holders.end() || holder->second != writer)
          Fail(where + "/" + name + ": written by " + writer + " under claim " + std::to_string(r->claim) +
               ", held by " + (holder == holders.end() ? "no one" : holder->second));
      }
    };
    ownedCopies(share, "share");
    for (const Station& s : stations) ownedCopies(s.spool, s.name);
    // Two stations at once on one attempt under one claim.
    std::set<std::pair<std::string, int>> writing;
    for (const Station& s : stations)
      if (s.running && !writing.insert({s.running->record.id, s.running->record.claim}).second)
        Fail("two stations write " + s.running->name + " under one claim");
  }

  void Step() {
    now += 5 + Below(20);
    Station& s = stations[Below(kStations)];
    const int what = Below(100);
    if (what < 30 && s.running)
      Answer(s);
    else if (what < 50)
      Copy(s);
    else if (what < 58 && s.running)
      s.running.reset();  // the power cut
    else if (what < 70 && !s.running)
      Restart(s);
    else if (what < 76)
      s.shareAnswers = !s.shareAnswers;
    else if (what < 80 && !s.running && attempts < 6)
      Start(s);
    else if (what < 81)
      Plant(s);
    else if (what < 90 && s.shareAnswers)
      s.seen = share;
  }
};

TEST(ProtocolModel, EveryInterleavingKeepsOneWriterAndFinalResults) {
  int continued = 0, forks = 0, racesLost = 0;
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    Model model(seed);
    for (int step = 0; step < kSteps && model.failures.empty(); ++step) {
      model.Step();
      model.Check();
    }
    ASSERT_EQ(model.failures, std::vector<std::string>{}) << "seed " << seed;
    for (const auto& [name, file] : model.share) forks += name.find(".fork-") != std::string::npos;
    for (const auto& [claim, holder] : model.holders) continued += claim.second > 0;
    racesLost += model.racesLost;
  }
  // The model reaches what it is there for: continuations under claims,
  // races lost, branches kept beside.
  std::printf("%d claims made, %d races lost, %d forks kept beside\n", continued, racesLost, forks);
  EXPECT_GT(continued, kSeeds);
  EXPECT_GT(racesLost, kSeeds / 10);
  EXPECT_GT(forks, kSeeds / 10);
}

}  // namespace
}  // namespace records::testing
