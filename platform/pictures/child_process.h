#pragma once
// Work on untrusted input done in a forked child process, so that a crash, a
// hang or a runaway allocation inside a third-party decoder ends the child
// only. Internal to the platform layer.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct ChildLimits {
  std::chrono::milliseconds time{5000};       // then the child is killed
  std::size_t memoryBytes = std::size_t{512} << 20;  // address space the child may add
  std::size_t outputBytes = std::size_t{64} << 20;   // the most it may hand back
};

// The work runs in a copy of this process made by fork(): it must not wait for
// other threads or their locks. It gets its own copy of the input, which it may
// change and which ends right before a page that cannot be read, so that
// reading past the end fails at once. It returns nothing on failure.
using ChildWork = std::optional<std::string> (*)(char* data, std::size_t size);

// work(input) as run by a child process; nothing when the work failed, crashed,
// overran a limit or could not be started.
std::optional<std::string> RunInChildProcess(ChildWork work, std::string_view input, const ChildLimits& limits);

}  // namespace platform
