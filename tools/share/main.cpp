// kvarel-share-copy: the share's copier, called as
// platform/runtime/share_protocol.h says. The program starts a pass in a
// session of its own and does not wait for it to end: a share that hangs
// holds up this copier only.
#include <sys/prctl.h>
#include <sys/resource.h>

#include <string_view>

#include "claim.h"
#include "look.h"
#include "platform/runtime/share_protocol.h"
#include "share_pass.h"

int main(int argc, char** argv) {
  ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  const std::string_view first = argc > 1 ? argv[1] : "";
  if (argc == 4 && first == platform::kLookArgument)
    return LookAtFolder(argv[2], argv[3], std::chrono::milliseconds(platform::kLookMilliseconds)) ? 0 : 1;
  if (argc == 5 && first == platform::kClaimArgument) return ClaimOnShare(argv[2], argv[3], argv[4]) ? 0 : 1;
  if (argc != 3) return 2;
  return CopyRecords(argv[1], argv[2]) ? 0 : 1;
}
