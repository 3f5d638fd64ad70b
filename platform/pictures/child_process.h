#pragma once
// Work on untrusted input done by a helper program in a process of its own,
// started afresh (fork and exec), so that a crash, a hang or a runaway
// allocation inside a third-party decoder ends the helper only, and the helper
// shares nothing of this process: no fonts, no display or bus connection, no
// open file. Internal to the platform layer.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ChildLimits {
  std::chrono::milliseconds time{1000};               // wall time, then the helper is killed
  std::chrono::seconds processorTime{0};              // the system's limit on it; 0: as long as time
  std::size_t memoryBytes = std::size_t{1} << 30;     // address space
  std::size_t outputBytes = std::size_t{64} << 20;    // the most it may hand back
};

// Runs program with arguments through RunProcess, the open file input on its
// standard input (read from where the file stands), its standard error on
// /dev/null, no other descriptor, a bare environment, a process group of its
// own, confined, with the limits given. Its standard output when it exits
// with 0; nothing when it failed, crashed, overran a limit or could not be
// started. Every picture helper is started here.
std::optional<std::string> RunHelperProgram(const std::string& program, const std::vector<std::string>& arguments,
                                            int input, const ChildLimits& limits);

// The same with bytes in memory for its input.
std::optional<std::string> RunHelperProgram(const std::string& program, const std::vector<std::string>& arguments,
                                            std::string_view input, const ChildLimits& limits);

}  // namespace platform
