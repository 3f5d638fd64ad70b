#include "run/record_keeping.h"

#include <chrono>
#include <ctime>
#include <optional>
#include <vector>

#include "platform/runtime/dialogs.h"
#include "platform/runtime/share_copy.h"
#include "platform/runtime/spool_writer.h"
#include "platform/runtime/station.h"
#include "records/file_name.h"
#include "records/record_json.h"
#include "run/record.h"
#include "run/state.h"
#include "testdata/bank.h"

namespace test_ {
namespace {

bool Recording = false;
std::string Spool;
records::Record Kept;
std::string KeptFile;
// The answer scored at each position, in the order asked.
std::vector<std::int32_t> Chosen;
// Why the record could not be made; the next press may make it good.
std::optional<std::string> WriteFailure;
bool Warned = false;
// The countdown's Elapsed at the last write.
std::int32_t LastWrite = 0;

void Begin(std::time_t now) {
  Kept = NewRecord(now);
  KeptFile = Spool + "/" + records::RecordFileName(platform::FileNameLocalTime(now), Kept);
  Chosen.clear();
}

// Writes the record as the run values have it now, the next version.
void Write(bool firstWrite, std::time_t now) {
  UpdateRecord(Kept, Chosen, firstWrite, now);
  ++Kept.version;
  LastWrite = Elapsed;
  // The sync to disk would hold up the press; the writer's thread makes it.
  platform::WriteSoon(Spool, KeptFile, records::RecordJson(Kept), platform::ShareSoon);
}

// A record found elsewhere, written into the spool under its own name; the
// copier takes it to the share from there.
void WriteFound(const FoundRecord& found) {
  platform::WriteSoon(Spool, Spool + "/" + found.fileName, records::RecordJson(found.record), platform::ShareSoon);
}

// The spool and the share are looked at together, and the window waits no
// longer than this (and the reaping of a copier stopped) for a share that
// does not answer.
constexpr std::chrono::milliseconds kLookWait(700);

// The press that ends the test waits this long for the last write, so that the
// window never freezes for a second; a disk slower than that is reported.
constexpr std::chrono::milliseconds EndWait(900);

// The program ends within two seconds of the operator's password, whatever
// the share does.
constexpr std::chrono::milliseconds ShareEndWait(1000);

std::optional<std::string> LastWriteFailure() {
  const platform::WritesOutcome outcome = platform::WaitForWrites(EndWait);
  if (!outcome.finished) return std::string("диск не ответил вовремя, запись не закончена.");
  return outcome.failure;
}

}  // namespace

void ReadResultsSettings(const std::string& file) {
  const auto record = platform::ReadTextSetting(file, platform::kResultsRecordKey);
  Recording =
      !record || !(*record == "false" || *record == "0" || *record == "no" || *record == "off");
  const auto spool = platform::ReadTextSetting(file, platform::kResultsSpoolKey);
  Spool = spool && !spool->empty() ? *spool : platform::DefaultResultsSpool();
  const auto share = platform::ReadTextSetting(file, platform::kResultsFolderKey);
  if (Recording && share && !share->empty()) platform::StartSharing(Spool, *share);
}

void KeepRecord(std::int32_t chosen) {
  if (!Recording || Pos < 2) return;
  // The student must not notice: whatever fails here is told the operator at the end.
  try {
    const bool firstWrite = KeptFile.empty();
    const std::time_t now = std::time(nullptr);
    if (firstWrite) Begin(now);
    if (static_cast<int>(Chosen.size()) < Pos - 2) Chosen.push_back(chosen);
    Write(firstWrite, now);
    WriteFailure.reset();
  } catch (const std::exception& error) {
    WriteFailure = error.what();
  }
  if (!Finished || Warned) return;
  if (!WriteFailure) WriteFailure = LastWriteFailure();
  if (WriteFailure) {
    Warned = true;
    platform::ShowWarning("Результат не сохранён: " + *WriteFailure);
  }
}

void KeepRecordAlive() {
  if (!Recording || KeptFile.empty() || Finished) return;
  // A clock set back makes Elapsed smaller; that too is a change worth writing.
  if (Elapsed - LastWrite < kHeartbeatSeconds && Elapsed >= LastWrite) return;
  try {
    Write(false, std::time(nullptr));
    WriteFailure.reset();
  } catch (const std::exception& error) {
    WriteFailure = error.what();
  }
}

FoundInterrupted FindInterrupted() {
  if (!Recording || !TestSha256) return {};
  std::vector<std::string> folders{Spool};
  const std::string share = platform::SharedFolder();
  if (!share.empty()) folders.push_back(share);
  const auto looked = platform::LookAtFolders(folders, *TestSha256, kLookWait);
  FoundInterrupted result;
  std::vector<FoundRecord> found;
  for (std::size_t i = 0; i < looked.size(); ++i) {
    if (!looked[i]) continue;
    result.skipped += looked[i]->skipped;
    result.unread += looked[i]->unread;
    result.cutShort = result.cutShort || !looked[i]->complete;
    for (const platform::FolderRecord& file : looked[i]->records) {
      std::string error;
      std::optional<records::Record> record = records::ReadRecord(file.bytes, error);
      if (!record) {
        ++result.skipped;
        continue;
      }
      found.push_back({std::move(*record), file.name, i == 0 ? FoundRecord::Spool : FoundRecord::Share,
                       file.unchangedSeconds});
    }
  }
  const Here here{*TestSha256, TestPath(), platform::HostName(), platform::LoginName(), AskCount, LoadedCount};
  const std::vector<Verdict> verdicts = JudgeRecords(found, here);
  const std::string now = platform::IsoLocalTime(std::time(nullptr));
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (verdicts[i] == Verdict::Offered) result.offered.push_back(found[i]);
    if (verdicts[i] != Verdict::TimedOut) continue;
    GradeRecord(found[i].record, found[i].record.right);
    EndAsTimeOut(found[i].record, now, *found[i].record.grade, found[i].record.gradeText.value_or(""));
    WriteFound(found[i]);
  }
  return result;
}

void EndInterrupted(const std::vector<FoundRecord>& offered) {
  const std::string now = platform::IsoLocalTime(std::time(nullptr));
  for (FoundRecord found : offered) {
    EndByOperator(found.record, now);
    WriteFound(found);
  }
}

void ContinueRecord(const FoundRecord& found, int extraMinutes) {
  Kept = found.record;
  KeptFile = Spool + "/" + found.fileName;
  Chosen = ChosenInRecord(Kept);
  const std::string now = platform::IsoLocalTime(std::time(nullptr));
  NoteResumption(Kept, now, platform::HostName());
  if (extraMinutes > 0) GrantMinutes(Kept, now, extraMinutes);
  ExtraMinutes = Kept.extraMinutes;
  KeepRecord(Selected);
}

void GrantExtraTime(int minutes) {
  const std::string now = platform::IsoLocalTime(std::time(nullptr));
  GrantMinutes(Kept, now, minutes);
  ExtraMinutes = Kept.extraMinutes;
  if (!Recording || KeptFile.empty() || Finished) return;
  try {
    Write(false, std::time(nullptr));
  } catch (const std::exception& error) {
    WriteFailure = error.what();
  }
}

void FinishRecords() {
  if (!Recording) return;
  // The window is gone by now; only the end of the program waits.
  platform::WaitForWrites(std::chrono::seconds(5));
  // A share that works takes the last version in milliseconds. A copier still
  // busy after this finishes on its own; the program does not wait for it.
  platform::WaitForShare(ShareEndWait);
}

std::string RecordFile() { return KeptFile; }

void ResetRecordForTests() {
  Recording = false;
  Spool.clear();
  Kept = records::Record{};
  KeptFile.clear();
  Chosen.clear();
  WriteFailure.reset();
  Warned = false;
  LastWrite = 0;
}

}  // namespace test_
