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

void Begin(std::time_t now) {
  Kept = NewRecord(now);
  KeptFile = Spool + "/" + records::RecordFileName(platform::FileNameLocalTime(now), Kept);
  Chosen.clear();
}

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
    UpdateRecord(Kept, Chosen, firstWrite, now);
    // The sync to disk would hold up the press; the writer's thread makes it.
    platform::WriteSoon(Spool, KeptFile, records::RecordJson(Kept), platform::ShareSoon);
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
}

}  // namespace test_
