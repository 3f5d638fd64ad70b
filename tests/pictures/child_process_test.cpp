// The child process that metafiles are converted in: whatever goes wrong in
// it ends as "no result", never in the caller.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <vector>

#include "platform/pictures/child_process.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

std::optional<std::string> Echo(char* data, std::size_t size) { return std::string(data, size); }
std::optional<std::string> Refuse(char*, std::size_t) { return std::nullopt; }
std::optional<std::string> Crash(char*, std::size_t) { std::abort(); }
std::optional<std::string> Hang(char*, std::size_t) {
  for (;;) ::pause();
}
std::optional<std::string> Throw(char*, std::size_t) { throw std::runtime_error("thrown"); }
// What a library does that trusts a length field of its input.
std::optional<std::string> ReadPastTheEnd(char* data, std::size_t size) {
  const volatile char* end = data + size;
  return std::string(1, end[0]);
}
std::optional<std::string> ChangeTheInput(char* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>(data[i] + 1);
  return std::string(data, size);
}
std::optional<std::string> AllocateMuch(char*, std::size_t) {
  std::vector<char> block(std::size_t{512} << 20, 'x');
  return std::string(1, block.back());
}

TEST(ChildProcess, HandsBackTheWholeOutputEvenBeyondAPipeBuffer) {
  std::string input(3'000'000, '\0');
  for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<char>(i * 7 % 251);
  EXPECT_EQ(RunInChildProcess(Echo, input, ChildLimits{}), input);
}

TEST(ChildProcess, EveryFailureOfTheChildIsNoResult) {
  ChildLimits limits;
  limits.time = 300ms;
  const struct {
    const char* name;
    ChildWork work;
  } cases[] = {
      {"the work finds nothing", Refuse},
      {"the child crashes", Crash},
      {"the child never ends", Hang},
      {"the work throws", Throw},
      {"the work reads past the end of its input", ReadPastTheEnd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunInChildProcess(c.work, "input", limits), std::nullopt);
  }
}

TEST(ChildProcess, TheWorkChangesItsOwnCopyOfTheInput) {
  const std::string input = "HAL";
  EXPECT_EQ(RunInChildProcess(ChangeTheInput, input, ChildLimits{}), "IBM");
  EXPECT_EQ(input, "HAL");
}

TEST(ChildProcess, OutputBeyondTheLimitIsNoResult) {
  ChildLimits limits;
  limits.outputBytes = 1000;
  EXPECT_EQ(RunInChildProcess(Echo, std::string(1001, 'x'), limits), std::nullopt);
  EXPECT_EQ(RunInChildProcess(Echo, std::string(1000, 'x'), limits), std::string(1000, 'x'));
}

TEST(ChildProcess, MemoryBeyondTheLimitIsNoResult) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's reservations leave no room for a limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer's reservations leave no room for a limit";
#endif
#endif
  ChildLimits limits;
  limits.memoryBytes = std::size_t{64} << 20;
  EXPECT_EQ(RunInChildProcess(AllocateMuch, "", limits), std::nullopt);
}

}  // namespace
}  // namespace platform
