#include "run/record_keeping.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>
#include <vector>

#include "platform/runtime/dialogs.h"
#include "platform/runtime/regular_file.h"
#include "platform/runtime/share_copy.h"
#include "platform/runtime/spool_writer.h"
#include "platform/runtime/station.h"
#include "records/claims.h"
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

// A name that another attempt's file holds is never taken: a new id makes a new name.
void Begin(std::time_t now) {
  constexpr int kNamesTried = 16;
  for (int tried = 0; tried < kNamesTried; ++tried) {
    Kept = NewRecord(now);
    KeptFile = Spool + "/" + records::RecordFileName(platform::FileNameLocalTime(now), Kept);
    if (platform::ReadRegularFile(KeptFile, 0).outcome == platform::FileContents::Missing) break;
  }
  Chosen.clear();
}

// Writes the record as the run values have it now, the next version.
void Write(bool firstWrite, std::time_t now) {
  UpdateRecord(Kept, Chosen, firstWrite, now);
  // A reader takes no version past its bound; none is near it but after
  // months of heartbeats.
  Kept.version = std::min(Kept.version + 1, records::kMaxRecordedCount);
  LastWrite = Elapsed;
  // The sync to disk would hold up the press; the writer's thread makes it.
  platform::WriteSoon(Spool, KeptFile, records::RecordJson(Kept), platform::ShareSoon);
}

// Whether the spool's file under name may take record (records/claims.h).
bool SpoolMayTake(const std::string& name, const records::Record& record) {
  const platform::FileContents there = platform::ReadRegularFile(Spool + "/" + name, platform::kMaxRecordFileBytes);
  if (there.outcome == platform::FileContents::Missing) return true;
  return there.outcome == platform::FileContents::Read && records::MayWriteOver(there.bytes, record);
}

// A record found elsewhere, written into the spool under its own name; the
// copier takes it to the share from there.
void WriteFound(const FoundRecord& found) {
  if (!SpoolMayTake(found.fileName, found.record)) return;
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

// 2026-12-15T10:42:07+03:00 as 10:42.
std::string ClockOf(const std::string& iso) { return iso.size() >= 16 ? iso.substr(11, 5) : iso; }

std::optional<std::string> LastWriteFailure() {
  const platform::WritesOutcome outcome = platform::WaitForWrites(EndWait);
  if (!outcome.finished) return std::string("диск не ответил вовремя, запись не закончена.");
  return outcome.failure;
}

// Said to the operator of this station's own attempt that cannot go on.
std::string UnfitLine(const records::Record& record) {
  return "Попытка со станции " + LastStation(record) + " (" + ShownText(record.surname) +
         ") не подходит к этому тесту: " + UnfitReason(record).value_or("") + ".";
}

}  // namespace

void ReadResultsSettings(const std::string& file) {
  const auto record = platform::ReadTextSetting(file, platform::kResultsRecordKey);
  Recording =
      !record || !(*record == "false" || *record == "0" || *record == "no" || *record == "off");
  const auto spool = platform::ReadTextSetting(file, platform::kResultsSpoolKey);
  Spool = spool && !spool->empty() ? *spool : platform::DefaultResultsSpool();
  if (Recording) platform::RemoveSpoolLeftovers(Spool);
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

Interruptions FindInterrupted() {
  if (!Recording || !TestSha256) return {};
  std::vector<std::string> folders{Spool};
  const std::string share = platform::SharedFolder();
  if (!share.empty()) folders.push_back(share);
  const auto looked = platform::LookAtFolders(folders, *TestSha256, kLookWait);
  Interruptions interruptions;
  std::vector<FoundRecord> found;
  for (std::size_t i = 0; i < looked.size(); ++i) {
    if (!looked[i]) continue;
    interruptions.skipped += looked[i]->skipped;
    interruptions.unread += looked[i]->unread;
    interruptions.cutShort = interruptions.cutShort || !looked[i]->complete;
    for (const platform::FolderRecord& file : looked[i]->records) {
      std::string error;
      std::optional<records::Record> record = records::ReadRecord(file.bytes, error);
      if (!record) {
        ++interruptions.skipped;
        continue;
      }
      found.push_back({std::move(*record), file.name, i == 0 ? FoundRecord::Spool : FoundRecord::Share,
                       file.unchangedSeconds});
    }
  }
  const Here here{*TestSha256, TestPath(), platform::HostName(), platform::LoginName(), AskCount,
                  LoadedCount, TimeLimit,  UnfitReason};
  const std::vector<Verdict> verdicts = JudgeRecords(found, here);
  const std::string now = platform::IsoLocalTime(std::time(nullptr));
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (verdicts[i] == Verdict::Offered) interruptions.offered.push_back(found[i]);
    if (verdicts[i] == Verdict::Unfit && found[i].place == FoundRecord::Spool)
      interruptions.unfit.push_back(UnfitLine(found[i].record));
    if (verdicts[i] != Verdict::TimedOut) continue;
    EndTimedOut(found[i].record, now);
    WriteFound(found[i]);
  }
  return interruptions;
}

std::optional<std::string> ClaimInterrupted(FoundRecord& found) {
  if (!SpoolMayTake(found.fileName, found.record))
    return std::string("Эту попытку здесь не продолжить: её запись в папке результатов станции уже завершена "
                       "или принадлежит другой попытке.");
  const std::string share = platform::SharedFolder();
  if (share.empty()) return std::nullopt;
  const std::optional<std::string> said = platform::AskToClaim(share, found.fileName, found.record.claim, kLookWait);
  const std::optional<records::ClaimAnswer> answer =
      said ? records::ReadClaimAnswer(*said) : std::optional<records::ClaimAnswer>();
  if (!answer) {
    // The spool's own attempt goes on unclaimed; the copier keeps it beside
    // whatever a claim made meanwhile wrote on the share.
    if (found.place == FoundRecord::Spool) return std::nullopt;
    return std::string("Общая папка не ответила вовремя: попытку из неё здесь не продолжить.");
  }
  switch (answer->outcome) {
    case records::ClaimAnswer::Claimed:
      found.record.claim = answer->claim.number;
      return std::nullopt;
    case records::ClaimAnswer::Finished:
      return "Эту попытку уже завершили на " + answer->claim.station + " в " + ClockOf(answer->claim.at) + ".";
    case records::ClaimAnswer::Taken:
    case records::ClaimAnswer::Failed:
      break;
  }
  return "Эту попытку уже продолжили на " + answer->claim.station + " в " + ClockOf(answer->claim.at) + ".";
}

void EndInterrupted(const std::vector<FoundRecord>& offered) {
  const std::string now = platform::IsoLocalTime(std::time(nullptr));
  for (FoundRecord found : EndedByNewAttempt(offered)) {
    EndByOperator(found.record, now);
    WriteFound(found);
  }
}

bool ContinueRecord(const FoundRecord& found, int extraMinutes) {
  Kept = found.record;
  KeptFile = Spool + "/" + found.fileName;
  Chosen = ChosenInRecord(Kept);
  const std::string now = platform::IsoLocalTime(std::time(nullptr));
  NoteResumption(Kept, now, platform::HostName());
  const bool granted = extraMinutes <= 0 || GrantMinutes(Kept, now, extraMinutes);
  ExtraMinutes = Kept.extraMinutes;
  KeepRecord(Selected);
  return granted;
}

bool GrantExtraTime(int minutes) {
  const std::string now = platform::IsoLocalTime(std::time(nullptr));
  if (!GrantMinutes(Kept, now, minutes)) return false;
  ExtraMinutes = Kept.extraMinutes;
  if (!Recording || KeptFile.empty() || Finished) return true;
  try {
    Write(false, std::time(nullptr));
  } catch (const std::exception& error) {
    WriteFailure = error.what();
  }
  return true;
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
