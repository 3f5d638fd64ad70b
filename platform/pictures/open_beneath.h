#pragma once
// Files opened beneath a folder only: neither "..", nor a path from the root,
// nor a symbolic link on the way may take the opening out of it. A link that
// stays inside is followed. Internal to the platform layer.
#include <string>

namespace platform {

// Opens path ("/" between its parts) beneath the folder that the descriptor
// folder names (AT_FDCWD: the current folder) with flags, O_CLOEXEC added.
// Returns the new descriptor, or -1 with errno set: EXDEV when the path leads
// out of the folder, ELOOP after too many links, as open() for the rest.
// openat2 resolves it in one call where the kernel has it (Linux 5.6 on).
int OpenBeneath(int folder, const std::string& path, int flags);

// The same without openat2: each part opened in turn without following a
// link, links read and resolved here, ".." never above the folder.
int OpenBeneathStepwise(int folder, const std::string& path, int flags);

}  // namespace platform
