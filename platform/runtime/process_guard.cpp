/*
 * Clears the process's dumpable flag, then its core file limits, and throws if either call fails.
 */
#include "platform/runtime/process_guard.h"

#include <sys/prctl.h>
#include <sys/resource.h>

#include "platform/runtime/errors.h"

namespace platform {

void KeepMemoryPrivate() {
  // With the hard limit zero too, an unprivileged process cannot raise it again.
  const rlimit none{0, 0};
  if (::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0 || ::setrlimit(RLIMIT_CORE, &none) != 0)
    throw Exception("Память программы не закрыть от других программ, запечатанный тест не открыть");
}

}  // namespace platform
