#pragma once
// One attempt, one writer. Stations that share a folder and no server agree on
// who writes an interrupted attempt on, and on which copy of it may replace
// which, by these steps only:
//  1. Continuing takes the next claim: the file <record>.claim-<N> is created
//     on the share exclusively (O_CREAT|O_EXCL, atomic on SMB and NFS alike;
//     a rename over a file is no claim). It holds the station and the time.
//  2. Then the record is read again there by its name: a finished copy or
//     one of a higher claim means that someone else has the attempt.
//  3. Every later write of the attempt carries N as its `claim`, a fencing
//     token: the copier replaces the share's copy only by one on its own line
//     of writes or of a higher claim, never a finished one; what may not
//     replace is kept beside it under a fork name, for kvarel-results to name.
// The copier makes the claim and the copies; the program, the copier and
// kvarel-results decide by the functions here.
#include <functional>
#include <optional>
#include <string>

#include "records/record.h"

namespace records {

// The same attempt wherever it lies: its station, id and start.
bool SameAttempt(const Record& x, const Record& y);

// The station whose line of writes the record is: the last to continue it.
const std::string& BranchStation(const Record& record);

// later was written on the same line as earlier, no sooner: every write
// since earlier went on from it. A finished record has nothing after it.
bool GoesOnFrom(const Record& later, const Record& earlier);

// x and y were written by one writer under one claim, with the same
// continuations: whatever else differs, they are no two branches.
bool OnOneBranch(const Record& x, const Record& y);

// Of two copies of one attempt, the one that counts: a finished one, then
// the higher claim, then the later version.
bool CountsOver(const Record& x, const Record& y);

// The share's copy under the record's name, as the copier found it.
struct ShareCopy {
  bool exists = false;
  std::optional<Record> record;    // nothing when it is no record of ours
  bool sameBytes = false;          // it holds the very bytes of ours
  // <name>.claim-<ours' claim + 1> is there, made by another station (one
  // this station made and lost the answer to fences nothing of its own).
  bool nextClaimExists = false;
  // It is there, but this station may not read it: a drop box, which takes
  // files and renames but shows nothing back.
  bool unreadable = false;
};

enum class CopyStep {
  Write,          // ours replaces it
  Nothing,        // it holds ours, or goes on from ours
  Beside,         // ours is kept beside it, under ForkFileName
  SaveThenWrite,  // it goes beside under its fork name, then ours replaces it
};

// What the copier does with ours, one record of the spool, against there.
CopyStep DecideCopy(const Record& ours, const ShareCopy& there);

// Whether a station's own folder may take record under a name whose file
// holds there (nothing when there is none): only over an unfinished copy of
// the same attempt. A finished result is final, and a name that another
// attempt holds is never overwritten.
bool MayWriteOver(const std::optional<std::string>& there, const Record& record);

// <record name>.claim-<number>.
std::string ClaimFileName(const std::string& recordName, int number);

// <record name without .json>.fork-<station>-<claim>-<version>.json: the copy
// of one branch that could not replace the share's, the same name for the
// same branch at every pass.
std::string ForkFileName(const std::string& recordName, const Record& branch);

// A claim: who took it, when (local ISO time), and its number.
struct Claim {
  int number = 0;
  std::string station;
  std::string at;
};

// The claim file's bytes: the station and the time, a line each.
std::string ClaimText(const Claim& claim);
Claim ReadClaimText(int number, const std::string& text);

// The share as the claim sees it: an exclusive creation and a read by name.
struct ClaimFolder {
  // 0 when made, EEXIST when the name is taken, another errno on failure.
  std::function<int(const std::string& name, const std::string& bytes)> createExclusive;
  // The file's bytes; nothing when there is none or it cannot be read.
  std::function<std::optional<std::string>(const std::string& name)> read;
};

struct ClaimAnswer {
  enum Outcome { Claimed, Taken, Finished, Failed };
  Outcome outcome = Failed;
  // Ours when Claimed; who has the attempt when Taken or Finished.
  Claim claim;
};

// The claims looked for above a taken one before the highest is named.
inline constexpr int kMaxClaimsProbed = 1000;

// Claims the attempt of the record under recordName, whose claim is
// recordClaim, for station at the time at. A claim found taken by this very
// station (cut before it wrote) is followed by the next one.
ClaimAnswer ClaimNext(const ClaimFolder& folder, const std::string& recordName, int recordClaim,
                      const std::string& station, const std::string& at);

// The copier's answer on standard output, and the program's reading of it;
// nothing when it was cut short.
std::string ClaimAnswerText(const ClaimAnswer& answer);
std::optional<ClaimAnswer> ReadClaimAnswer(const std::string& text);

}  // namespace records
