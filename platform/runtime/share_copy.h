#pragma once
// Copies the records of the local spool into a shared folder. Each pass is a
// run of the copier, a program of its own in a session of its own: a share
// that hangs holds up the copier only, and the program may end while the
// copier still waits, since it neither waits for it nor kills it. One copier
// runs at a time; what could not be copied is tried again at the next
// request, and at the next program start. How it is called and what it
// answers: platform/runtime/share_protocol.h.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/share_protocol.h"

namespace platform {

// The copier that comes with the program.
std::string ShareCopierPath();

// Starts sharing and asks for a first pass, which takes what an earlier run
// left behind. Replaces a sharing started before.
void StartSharing(const std::string& spool, const std::string& share,
                  const std::string& copier = ShareCopierPath());

// Asks for a pass over the spool; returns at once.
void ShareSoon();

// Waits up to limit until the passes asked for so far are done; false when the
// share is still busy (the program then ends without it).
bool WaitForShare(std::chrono::milliseconds limit);

// The share that StartSharing was given; empty when nothing is shared.
std::string SharedFolder();

// The records of the test in each folder, finished ones too, looked at by copiers of
// their own, all at once, so that a share that hangs or answers with too much
// takes nothing from the spool's answer. A copier is stopped after limit and
// what it said until then is used (not complete); a folder that cannot be
// read, or whose copier could not be reaped, gives nothing.
std::vector<std::optional<LookAnswer>> LookAtFolders(
    const std::vector<std::string>& folders, const std::string& testSha256, std::chrono::milliseconds limit,
    const std::string& copier = ShareCopierPath());

// The copier's answer to a claim of the attempt recorded under recordName on
// the share (see records/claims.h), asked as `copier --claim SHARE NAME CLAIM`;
// nothing when the share could not take it or did not answer within limit.
std::optional<std::string> AskToClaim(const std::string& share, const std::string& recordName, int recordClaim,
                                      std::chrono::milliseconds limit, const std::string& copier = ShareCopierPath());

}  // namespace platform
