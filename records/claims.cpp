#include "records/claims.h"

#include <cerrno>
#include <tuple>

#include "records/file_name.h"
#include "records/record_json.h"

namespace records {
namespace {

// What the claim's file and the copier's answer hold is cut to this: a planted
// claim can say nothing longer in the dialog.
constexpr std::size_t kMaxClaimText = 64;

std::string Line(const std::string& text, std::size_t& at) {
  const std::size_t end = text.find('\n', at);
  std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
  at = end == std::string::npos ? text.size() : end + 1;
  if (line.size() > kMaxClaimText) line.resize(kMaxClaimText);
  return line;
}

// Where the continuation after earlier's last one went on from: the version
// it took, or for a record that did not say, its test time.
bool TookAtLeast(const Resumption& next, const Record& earlier) {
  return next.fromVersion > 0 ? next.fromVersion >= earlier.version : next.secondsUsed >= earlier.secondsUsed;
}

// Who has the attempt, by the record found on the share after the claim.
Claim HolderOf(const Record& r) {
  const std::string& at = r.finished ? r.ended : (r.resumes.empty() ? r.updated : r.resumes.back().at);
  return {r.claim, BranchStation(r), at};
}

}  // namespace

bool SameAttempt(const Record& x, const Record& y) {
  return !x.id.empty() && x.id == y.id && x.station == y.station && x.started == y.started;
}

const std::string& BranchStation(const Record& record) {
  return record.resumes.empty() ? record.station : record.resumes.back().station;
}

bool GoesOnFrom(const Record& later, const Record& earlier) {
  if (!SameAttempt(later, earlier)) return false;
  if (earlier.finished) return later == earlier;
  if (later.claim < earlier.claim || later.resumes.size() < earlier.resumes.size()) return false;
  for (std::size_t i = 0; i < earlier.resumes.size(); ++i)
    if (later.resumes[i] != earlier.resumes[i]) return false;
  if (later.resumes.size() == earlier.resumes.size())
    return later.claim == earlier.claim && (later.version > earlier.version || later == earlier);
  return TookAtLeast(later.resumes[earlier.resumes.size()], earlier);
}

bool OnOneBranch(const Record& x, const Record& y) {
  return SameAttempt(x, y) && x.claim == y.claim && x.resumes == y.resumes;
}

bool CountsOver(const Record& x, const Record& y) {
  return std::tie(x.finished, x.claim, x.version) > std::tie(y.finished, y.claim, y.version);
}

CopyStep DecideCopy(const Record& ours, const ShareCopy& there) {
  if (!there.exists) return CopyStep::Write;
  if (there.sameBytes) return CopyStep::Nothing;
  // No other station reads or writes a drop box: what lies there is this
  // station's own earlier copy, unless a continuation says another may have it.
  if (there.unreadable) return ours.claim == 0 && !there.nextClaimExists ? CopyStep::Write : CopyStep::Beside;
  // A name that another attempt holds, or something that is no record, is
  // never overwritten.
  if (!there.record || !SameAttempt(ours, *there.record)) return CopyStep::Beside;
  const Record& theirs = *there.record;
  if (GoesOnFrom(theirs, ours)) return CopyStep::Nothing;
  // A finished result is final; a later claim, taken or written, is fenced off.
  if (theirs.finished || ours.claim < theirs.claim || there.nextClaimExists) return CopyStep::Beside;
  // Records of the first format have no versions: of one line, the spool's is the later.
  const bool unversioned = ours.version == 0 && theirs.version == 0 && OnOneBranch(ours, theirs);
  if (GoesOnFrom(ours, theirs) || unversioned) return CopyStep::Write;
  return ours.claim > theirs.claim ? CopyStep::SaveThenWrite : CopyStep::Beside;
}

bool MayWriteOver(const std::optional<std::string>& there, const Record& record) {
  if (!there) return true;
  std::string error;
  const std::optional<Record> theirs = ReadRecord(*there, error);
  return theirs && SameAttempt(*theirs, record) && !theirs->finished;
}

std::string ClaimFileName(const std::string& recordName, int number) {
  return recordName + ".claim-" + std::to_string(number);
}

std::string ForkFileName(const std::string& recordName, const Record& branch) {
  const std::string base = recordName.ends_with(".json") ? recordName.substr(0, recordName.size() - 5) : recordName;
  return base + ".fork-" + SafeFileNamePart(BranchStation(branch)) + "-" + std::to_string(branch.claim) + "-" +
         std::to_string(branch.version) + ".json";
}

std::string ClaimText(const Claim& claim) { return claim.station + "\n" + claim.at + "\n"; }

Claim ReadClaimText(int number, const std::string& text) {
  std::size_t at = 0;
  Claim claim{number, Line(text, at), ""};
  claim.at = Line(text, at);
  return claim;
}

ClaimAnswer ClaimNext(const ClaimFolder& folder, const std::string& recordName, int recordClaim,
                      const std::string& station, const std::string& at) {
  if (recordClaim < 0 || recordClaim >= kMaxRecordedCount - kMaxClaimsProbed - 1) return {};
  int number = recordClaim + 1;
  bool followed = false;
  for (;;) {
    const int made = folder.createExclusive(ClaimFileName(recordName, number), ClaimText({number, station, at}));
    if (made == 0) break;
    if (made != EEXIST) return {};
    // The one who has it is the holder of the highest claim, looked for by name.
    int highest = number;
    while (highest - number < kMaxClaimsProbed && folder.read(ClaimFileName(recordName, highest + 1))) ++highest;
    const Claim holder =
        ReadClaimText(highest, folder.read(ClaimFileName(recordName, highest)).value_or(std::string()));
    if (holder.station != station || followed) return {ClaimAnswer::Taken, holder};
    number = highest + 1;
    followed = true;
  }
  // What the share holds now: a copy finished, or written on under a later
  // claim, since the record this station offered was read.
  if (const std::optional<std::string> bytes = folder.read(recordName)) {
    std::string error;
    std::optional<Record> there = ReadRecord(*bytes, error);
    // A record planted under the name is not the attempt's: it takes nothing from it.
    if (there && OwnFileName(*there) != recordName) there.reset();
    if (there && there->finished) return {ClaimAnswer::Finished, HolderOf(*there)};
    if (there && there->claim > recordClaim) return {ClaimAnswer::Taken, HolderOf(*there)};
  }
  return {ClaimAnswer::Claimed, {number, station, at}};
}

std::string ClaimAnswerText(const ClaimAnswer& answer) {
  static const char* const kOutcomes[] = {"claimed", "taken", "finished", "failed"};
  return std::string(kOutcomes[answer.outcome]) + "\n" + std::to_string(answer.claim.number) + "\n" +
         ClaimText(answer.claim);
}

std::optional<ClaimAnswer> ReadClaimAnswer(const std::string& text) {
  std::size_t at = 0;
  const std::string outcome = Line(text, at), number = Line(text, at);
  ClaimAnswer answer;
  if (outcome == "claimed") answer.outcome = ClaimAnswer::Claimed;
  else if (outcome == "taken") answer.outcome = ClaimAnswer::Taken;
  else if (outcome == "finished") answer.outcome = ClaimAnswer::Finished;
  else return std::nullopt;
  try {
    std::size_t used = 0;
    const long n = std::stol(number, &used);
    if (used != number.size() || n < 0 || n > kMaxRecordedCount) return std::nullopt;
    answer.claim.number = static_cast<int>(n);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  answer.claim.station = Line(text, at);
  if (at >= text.size()) return std::nullopt;
  answer.claim.at = Line(text, at);
  return answer;
}

}  // namespace records
