// The processor time a picture may cost: its budget by size, a slow station
// that makes a picture late but never refused, and decoding past the budget.
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/pictures/helper/decoding_budget.h"
#include "platform/pictures/helper/jpeg_decoder.h"
#include "platform/pictures/picture.h"
#include "platform/pictures/picture_limits.h"
#include "platform/runtime/errors.h"
#include "tests/support/picture_samples.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using namespace pictures_testing;

TEST(PictureBudget, GrowsWithThePicturesSize) {
  const struct {
    const char* name;
    std::int64_t pixels;
    std::chrono::milliseconds budget;
  } cases[] = {
      {"no size yet: the base", 0, 500ms},
      {"a negative count is none", -7, 500ms},
      {"a screen of 640 x 480 rounds its share up", 640 * 480, 505ms},
      {"a 24 MP photo", 6000 * 4000, 860ms},
      {"a 6000 x 6000 bitmap", 6000 * 6000, 1040ms},
      {"the largest picture", kMaxPicturePixels, 3500ms},
      {"a claim beyond the largest counts as the largest", 4 * kMaxPicturePixels, 3500ms},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PictureProcessorBudget(c.pixels), c.budget);
  }
}

std::int64_t ProcessMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000;
}

// The decoder's own loop asks the budget: processor time already spent past
// a small picture's budget ends its decoding, spent within it does not.
TEST(PictureBudget, DecoderStopsPastItsBudget) {
  const std::string bytes = JpegBytes(64, 48);
  StartDecodingBudget();
  EXPECT_EQ(DecodeJpeg(bytes, 64, 48).width, 64);
  const std::int64_t start = ProcessMilliseconds();
  StartDecodingBudget();
  const std::int64_t past = PictureProcessorBudget(64 * 48).count() + 50;
  volatile std::uint64_t work = 0;
  while (ProcessMilliseconds() - start < past) work = work + 1;
  try {
    DecodeJpeg(bytes, 64, 48);
    ADD_FAILURE() << "decoded past its budget";
  } catch (const EPictureFormatError& e) {
    EXPECT_NE(std::string(e.what()).find("processor time"), std::string::npos) << e.what();
  }
}

// The picture helper started by this process, once it runs its own program.
pid_t StartedHelper() {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string pid, comm, state;
    pid_t parent = 0;
    if (!(stat >> pid >> comm >> state >> parent)) continue;
    if (parent == ::getpid() && comm == "(kvarel-picture-)") return static_cast<pid_t>(std::stol(pid));
  }
  return 0;
}

class SlowStation : public ::testing::Test {
 protected:
  std::filesystem::path folder_ = std::filesystem::temp_directory_path() / ("kvarel-budget-" + std::to_string(::getpid()));
  void SetUp() override { std::filesystem::create_directories(folder_); }
  void TearDown() override { std::filesystem::remove_all(folder_); }
};

// A station so busy that the helper gets no processor for 1.2 s: the picture
// costs the helper no more than on a free one, and it is shown.
TEST_F(SlowStation, HonestPictureIsShownHoweverLateItsHelperRuns) {
  const std::string path = (folder_ / "photo.jpg").string();
  WriteFile(path, JpegBytes(640, 480));
  std::atomic<bool> loaded = false;
  std::thread busy([&] {
    pid_t helper = 0;
    while (!loaded && (helper = StartedHelper()) == 0) std::this_thread::yield();
    if (helper == 0) return;
    ::kill(helper, SIGSTOP);
    std::this_thread::sleep_for(1200ms);  // the stall itself, not a wait for a state
    ::kill(helper, SIGCONT);
  });
  const auto start = std::chrono::steady_clock::now();
  try {
    const LoadedPicture picture = LoadPictureFile(path, 636, 364);
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.image.height(), 364);
  } catch (const Exception& e) {
    ADD_FAILURE() << e.what();
  }
  loaded = true;
  busy.join();
  // The helper was stopped indeed, so the wall clock saw it.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 1200ms);
}

// A decoder that never asks the budget (libwmf's records) is ended by the
// helper's alarm on its processor clock, with the helper's own reason.
TEST_F(SlowStation, MetafileOfEndlessRecordsIsRefusedByItsBudget) {
  const std::string path = (folder_ / "records.wmf").string();
  WriteFile(path, WmfWithRectangles(600, 500, 300'000));
  try {
    LoadPictureFile(path, 636, 364);
    ADD_FAILURE() << "shown";
  } catch (const EPictureFormatError& e) {
    EXPECT_NE(std::string(e.what()).find(std::string(kOverBudgetReason)), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace platform
