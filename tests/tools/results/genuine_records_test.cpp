// Records as the program itself writes them in a run, each version of the
// record kept as a share may have caught it, read back as kvarel-results reads
// them: the run counts once, as its last version, and nothing is in doubt.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "attempt.h"
#include "doubts.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/textfile.h"
#include "record_files.h"
#include "records/keeping/record_keeping.h"
#include "records/keeping/spool_writer.h"
#include "run/countdown_figures.h"
#include "run/record.h"
#include "run/state.h"
#include "testdata/bank.h"
#include "testdata/loader.h"
#include "tests/support/test_files.h"

namespace test_::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Step {
  std::int32_t elapsed;  // seconds on the countdown at the press
  std::int32_t chosen;   // the answer marked, 0 for none
  bool timeOut = false;  // the countdown's own press at the time limit
};

class GenuineRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetForTests();
    records::ResetRecordForTests();
    answersThatScored = 0;
    previousDialogs = platform::SetDialogService(
        {nullptr, [this](const std::string& text) { warnings.push_back(text); }, nullptr, nullptr});
    fs::create_directories(dir);
    // Without a settings file records go to the spool in the user's data folder.
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    records::ReadResultsSettings((dir / "no-settings.conf").string());
    Load(testfiles::Example());
    Surname = "Петров";
    Group = "7А";
    // The intro screen's start values: the Start press comes next.
    Pos = 1;
    Answered = true;
  }
  void Load(const std::string& bytes) {
    platform::TextFile test(bytes);
    LoadTest(test);
  }
  void TearDown() override {
    records::WaitForWrites(10s);
    records::ResetRecordForTests();
    ResetForTests();
    platform::SetDialogService(previousDialogs);
    ::unsetenv("XDG_DATA_HOME");
    fs::remove_all(dir);
  }

  // What a press of the main button does to the run values while the test
  // runs, and the record kept after it; each version is copied aside as a
  // share that missed the later ones would hold it.
  void Press(const Step& step) {
    if (step.timeOut) {
      RemainMin = RemainSec = 0;
      Finished = Answered = true;
      FirstTimeout = false;
    } else if (Pos > 1) {
      const TimeLeft left = RemainingTime(TimeLimit, step.elapsed);
      RemainMin = left.min;
      RemainSec = left.sec;
      Answered = step.chosen != 0;
    }
    if (Answered) {
      const int score =
          Pos > 1 && step.chosen != 0 ? Questions[Order[Pos - 1]].Scores[step.chosen] : 0;
      Total += score;
      if (score > 0) ++answersThatScored;
      ++Pos;
      Answered = false;
      if (Pos == AskCount + 2) Finished = true;
    }
    NoteChosen(step.chosen);
    records::KeepRecord(AttemptNow());
    ASSERT_TRUE(records::WaitForWrites(10s).finished);
    const fs::path copy = dir / "copies" / std::to_string(++versions);
    fs::create_directories(copy);
    fs::copy_file(records::RecordFile(), copy / fs::path(records::RecordFile()).filename());
  }

  std::vector<Attempt> ReadBack() {
    const FoundRecords found = FindRecords({dir.string()});
    EXPECT_EQ(found.passedOver, std::vector<std::string>{});
    std::vector<Attempt> attempts;
    for (const FoundFile& file : found.files) {
      const RecordBytes bytes = ReadRecordFile(file, kMaxRecordBytes);
      EXPECT_EQ(bytes.error, "") << file.path;
      std::string error;
      auto attempt = ReadAttempt(bytes.bytes, error);
      EXPECT_TRUE(attempt) << file.path << ": " << error;
      if (!attempt) continue;
      attempt->files = {file.path};
      attempts.push_back(*attempt);
    }
    return attempts;
  }

  const fs::path dir =
      fs::temp_directory_path() / ("kvarel_genuine_" + std::to_string(::getpid()) + "_" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  platform::DialogService previousDialogs;
  std::vector<std::string> warnings;
  int versions = 0;
  int answersThatScored = 0;
};

TEST_F(GenuineRuns, EveryVersionOfARunIsTrustedAndTheRunCountsOnceAsItsLast) {
  struct Case {
    const char* name;
    std::vector<Step> presses;  // the Start press first
    std::string test = testfiles::Example();
  };
  const Case cases[] = {
      {"every question answered", {{0, 0}, {50, 1}, {140, 2}, {200, 1}}},
      {"the first answer to every question", {{0, 0}, {30, 1}, {60, 1}, {90, 1}}},
      {"the time out on the second question, an answer marked", {{0, 0}, {100, 2}, {600, 1, true}}},
      {"the time out on the first question, none marked", {{0, 0}, {600, 0, true}}},
      {"the last answer in the last second", {{0, 0}, {300, 1}, {420, 2}, {599, 1}}},
      // The results screen shows 6 right of 3 answers: the record says 3 right, 6 points.
      {"answers worth more than one, all right",
       {{0, 0}, {30, 1}, {60, 1}, {90, 1}},
       testfiles::Weighted()},
      {"answers worth more than one, one right",
       {{0, 0}, {30, 1}, {60, 2}, {90, 2}},
       testfiles::Weighted()},
      {"answers worth more than one, the time out on the last",
       {{0, 0}, {30, 1}, {60, 1}, {600, 1, true}},
       testfiles::Weighted()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Load(c.test);
    for (const Step& step : c.presses) Press(step);
    ASSERT_TRUE(Finished);
    const std::vector<Attempt> read = ReadBack();
    ASSERT_EQ(read.size(), c.presses.size() + 1) << "every version and the spool's last";
    const std::vector<Attempt> once = OncePerAttempt(read);
    ASSERT_EQ(once.size(), 1u);
    EXPECT_EQ(once[0].doubts, std::vector<std::string>{});
    EXPECT_TRUE(once[0].finished);
    EXPECT_EQ(once[0].answered, Pos - 2);
    EXPECT_EQ(once[0].right, Total);
    EXPECT_EQ(once[0].points, Total);
    EXPECT_EQ(once[0].rightAnswers, answersThatScored);
    EXPECT_EQ(once[0].files.size(), 2u) << "the spool's and the last copy";
    EXPECT_EQ(warnings, std::vector<std::string>{});
  }
}

// A clock set back during the test leaves more time than the limit, and the
// student had it: the program's own record is held apart for the teacher.
TEST_F(GenuineRuns, ClockSetBackDuringTheTestPutsTheAttemptInDoubt) {
  for (const Step& step : std::vector<Step>{{0, 0}, {-3000, 1}, {-2900, 1}, {100, 1}}) Press(step);
  const std::vector<Attempt> once = OncePerAttempt(ReadBack());
  ASSERT_EQ(once.size(), 3u) << "the two versions with the time beyond and the last";
  const std::string beyond = "осталось больше времени, чем дано на тест";
  EXPECT_EQ(once[0].doubts, std::vector<std::string>{beyond});
  EXPECT_EQ(once[1].doubts, std::vector<std::string>{beyond});
  EXPECT_EQ(once[0].answered, 1);
  EXPECT_EQ(once[1].answered, 2);
  EXPECT_EQ(once[2].doubts, std::vector<std::string>{"другая копия той же попытки сомнительна"});
  EXPECT_TRUE(once[2].finished);
}

}  // namespace
}  // namespace test_::testing
