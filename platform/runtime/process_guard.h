#pragma once
// Keeping secrets in this process's memory only.

namespace platform {

// Other processes of the same account may no longer read this process's
// memory (through /proc or a debugger), and it leaves no core file. Once
// set, for the rest of the run.
void KeepMemoryPrivate();

}  // namespace platform
