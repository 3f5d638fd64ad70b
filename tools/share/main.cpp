// kvarel-share-copy SPOOL SHARE: one pass of copying the records of the spool
// into the room's share. The program starts it in a session of its own and
// does not wait for it to end: a share that hangs holds up this copier only.
// Exits 0 when the share holds every record, 1 when some wait for the next
// pass, 2 when called wrongly.
// kvarel-share-copy --look FOLDER SHA256: the records of that test, finished or not,
// in the folder, for the program to offer to continue (see look.h); exits 1
// when the folder cannot be read.
// kvarel-share-copy --claim SHARE NAME CLAIM: claims the attempt of the record
// NAME for this station (see claim.h); exits 1 when the share could not take it.
#include <sys/prctl.h>
#include <sys/resource.h>

#include <string_view>

#include "claim.h"
#include "platform/runtime/share_protocol.h"
#include "look.h"
#include "share_pass.h"

int main(int argc, char** argv) {
  ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  if (argc == 4 && std::string_view(argv[1]) == "--look") return LookAtFolder(argv[2], argv[3], std::chrono::milliseconds(platform::kLookMilliseconds)) ? 0 : 1;
  if (argc == 5 && std::string_view(argv[1]) == "--claim") return ClaimOnShare(argv[2], argv[3], argv[4]) ? 0 : 1;
  if (argc != 3) return 2;
  return CopyRecords(argv[1], argv[2]) ? 0 : 1;
}
