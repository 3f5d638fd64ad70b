// The demo test taken through the window from its own folder: each of its
// pictures appears on its question at its own size, read ahead or not, and
// the results show the grade picture.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "platform/runtime/codepage.h"
#include "run_fixture.h"

namespace test_::testing {
namespace {

// Pressing on as a student who reads each question, the next picture read
// ahead meanwhile, or at once.
class DemoRun : public RunTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    std::filesystem::copy(KVAREL_DEMO_DIR, std::filesystem::current_path(), std::filesystem::copy_options::recursive);
    form().FormActivate(&form());
    // Every question, in the file's order: the draw would leave some out.
    AskCount = static_cast<std::uint8_t>(LoadedCount);
    for (int k = 1; k <= AskCount; ++k) Order[k] = k;
  }
};

TEST_P(DemoRun, EveryQuestionShowsItsPictureAndTheResultsTheirGrade) {
  const std::map<std::string, std::pair<int, int>> sizes = {
      {"image\\fig1.bmp", {300, 200}},  {"image\\fig2.ico", {48, 48}},   {"image\\fig3.jpg", {640, 480}},
      {"image\\fig4.jpeg", {400, 300}}, {"image\\fig5.wmf", {300, 200}}, {"image\\fig6.emf", {288, 192}}};
  ASSERT_GE(AskCount, 6);
  const bool reading = GetParam();
  Start();
  std::set<std::string> shown;
  for (int pos = 1; pos <= AskCount; ++pos) {
    ASSERT_TRUE(WaitForPicture());
    // The question on screen is the one before the position the press moved on to.
    const std::string file = platform::AnsiToUtf8(Questions[Order[Pos - 1]].ImageFile.View());
    if (file.empty()) {
      EXPECT_EQ(form().Image1->Tag, 0);
      EXPECT_FALSE(form().Image1->Visible());
    } else {
      ASSERT_TRUE(sizes.count(file)) << file;
      EXPECT_EQ(form().Image1->Tag, 1) << file;
      EXPECT_TRUE(form().Image1->Visible()) << file;
      EXPECT_EQ(form().Image1->PictureWidth(), sizes.at(file).first) << file;
      EXPECT_EQ(form().Image1->PictureHeight(), sizes.at(file).second) << file;
      EXPECT_TRUE(AnswerLabels[1]->Visible()) << file;
      EXPECT_EQ(AnswerLabels[1]->Top(), form().Image1->Top() + form().Image1->Height() + 5) << file;
      shown.insert(file);
    }
    if (reading) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (form().Image1->PreparedPending() > 0 && std::chrono::steady_clock::now() < deadline) {
        TestApplication().HandleMessages(10);
      }
    }
    Choose(1);
    Press();
    // Read ahead, the next picture is in with the press.
    if (reading && pos < AskCount) {
      EXPECT_FALSE(form().Image1->LoadPending()) << "after " << file;
    }
  }
  EXPECT_EQ(shown.size(), sizes.size());
  ASSERT_EQ(form().Button1->Tag, rsResults);
  ASSERT_TRUE(WaitForPicture(*form().Image4));
  EXPECT_TRUE(form().Image4->Visible());
  EXPECT_EQ(form().Image4->PictureWidth(), 113);
  EXPECT_EQ(form().Image4->PictureHeight(), 201);
  EXPECT_TRUE(dialogs.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(ReadingOrNot, DemoRun, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Reading" : "AtOnce"; });

}  // namespace
}  // namespace test_::testing
