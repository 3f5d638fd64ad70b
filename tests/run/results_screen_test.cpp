// The results screen, its grade picture, and leaving the program with the password.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "platform/widgets/picture_jobs.h"
#include "tests/support/picture_files.h"
#include "run/results_text.h"
#include "run_fixture.h"

namespace test_::testing {
namespace {

class ResultsScreen : public RunTest {
 protected:
  // Grade pictures told apart by their widths: dog5 is 50 wide, dog2 20.
  void MakeGradePictures() {
    std::filesystem::create_directory("image");
    for (int dog = 2; dog <= 5; ++dog) WriteBmp("image/dog" + std::to_string(dog) + ".bmp", dog * 10, 30);
  }
  // Every question answered with answer a: question 1 scores a's score.
  void FinishWith(int answer) {
    // Plays a whole test through and waits for the grade picture, which loads in the background.
    // The ASSERTs leave this helper only, not the test that called it. The wait also succeeds when
    // the picture is missing or damaged, and tests below rely on that.
    Start();
    for (int k = 1; k <= 3; ++k) {
      Choose(answer);
      Press();
    }
    ASSERT_EQ(form().Button1->Tag, rsResults);
    ASSERT_TRUE(WaitForPicture(*form().Image4));
  }
};

TEST_F(ResultsScreen, ShowsTheSummaryAndTheGradePicture) {
  MakeGradePictures();
  FinishWith(1);  // 1 + 1 + 0
  EXPECT_EQ(form().Label6->Caption(),
            ResultsText({"Иванов", "101", 3, 5, 2, 0, 0}));
  EXPECT_TRUE(form().Label6->Visible());
  EXPECT_FALSE(form().Label5->Visible());
  EXPECT_EQ(form().Label6->GetFont().Size(), 16);
  EXPECT_TRUE(form().Image4->Visible());
  EXPECT_EQ(form().Image4->PictureWidth(), 40);  // total 2 reaches the second threshold: dog4
  EXPECT_TRUE(dialogs.errors.empty());
}

// A slow grade picture holds nothing up: the screen and the way out are there
// at once, the picture comes when it is read.
TEST_F(ResultsScreen, GradePictureStillOnItsWayLeavesTheScreenComplete) {
  MakeGradePictures();
  std::promise<void> gate;
  std::shared_future<void> held = gate.get_future().share();
  platform::SetPictureDecoder([held](const std::string&, const std::function<platform::LoadedPicture()>& decode) {
    held.wait();
    return decode();
  });
  // FinishWith cannot be used here: it waits for the picture, and the decoder holds that back
  // until the gate opens.
  Start();
  for (int k = 1; k <= 3; ++k) {
    Choose(1);
    Press();
  }
  EXPECT_EQ(form().Button1->Tag, rsResults);
  EXPECT_TRUE(form().Button1->Enabled());
  EXPECT_TRUE(form().Edit1->Visible());
  EXPECT_TRUE(form().Label6->Visible());
  EXPECT_FALSE(form().Image4->Visible());
  EXPECT_TRUE(form().Image4->LoadPending());
  gate.set_value();
  const bool arrived = WaitForPicture(*form().Image4);
  // The decoder is put back before the ASSERT, so that a failure there does not leave the holding
  // one to later tests.
  platform::SetPictureDecoder({});
  ASSERT_TRUE(arrived);
  EXPECT_TRUE(form().Image4->Visible());
  EXPECT_EQ(form().Image4->PictureWidth(), 40);
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(ResultsScreen, FirstThresholdReachedOutOfOrderGivesTheTopGrade) {
  MakeGradePictures();
  // Thresholds are tried in their order and the first one reached decides: 6 is at least 5, so
  // step 1 gives grade 5 and dog5, 50 wide. The 8 not reached and the 3 also reached change
  // nothing.
  Thresholds[1] = 5;
  Thresholds[2] = 8;
  Thresholds[3] = 3;
  AskCount = 3;
  Order[1] = Order[2] = Order[3] = 1;  // question 1 three times: 2 + 2 + 2
  FinishWith(3);
  EXPECT_EQ(Total, 6);
  EXPECT_EQ(form().Image4->PictureWidth(), 50);
}

TEST_F(ResultsScreen, MissingGradePictureFinishesTheScreenWithoutIt) {
  // No grade pictures were made here. The rest of the screen must still be finished, above all the
  // password field and the button, which are the way out of the program.
  FinishWith(2);
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_FALSE(form().Image4->Visible());
  EXPECT_EQ(form().Caption(), "Конец тестирования");
  EXPECT_FALSE(form().Label2->Visible());
  EXPECT_TRUE(PasswordEntry.empty());
  EXPECT_TRUE(form().Edit1->Visible());
  EXPECT_TRUE(form().Button1->Enabled());
}

TEST_F(ResultsScreen, DamagedGradePictureFinishesTheScreenWithoutIt) {
  std::filesystem::create_directory("image");
  for (int dog = 2; dog <= 5; ++dog) {
    std::ofstream("image/dog" + std::to_string(dog) + ".bmp") << "not a bitmap";
  }
  FinishWith(2);
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_FALSE(form().Image4->Visible());
  EXPECT_EQ(form().Button1->Tag, rsResults);
}

TEST_F(ResultsScreen, WrongExitPasswordWarnsAndKeepsTheProgram) {
  FinishWith(1);
  // Focused() can hold only in the active window, so the checks run while it is active.
  ASSERT_TRUE(WhileActive([&] {
    for (const char* entry : {"", "Jw", "jw "}) {
      dialogs.warnings.clear();
      Type(entry);
      // Focus is moved off the field first; finding it there again shows that the refusal put it
      // back.
      form().SetActiveControl(form().Button1);
      Press();
      EXPECT_EQ(dialogs.warnings, std::vector<std::string>{"Пароль неверен"}) << entry;
      EXPECT_TRUE(form().Edit1->Focused()) << entry;
      EXPECT_EQ(form().Edit1->Text(), entry);
      EXPECT_EQ(form().Button1->Tag, rsResults);
      EXPECT_FALSE(MayClose);
      EXPECT_TRUE(form().Visible());
    }
  }));
}

TEST_F(ResultsScreen, ExitPasswordClosesTheWindow) {
  // Shown first, or the window would be invisible at the end whatever the password did.
  form().ShowAndActivate();
  FinishWith(1);
  // On a Russian keyboard layout these letters sit on the same keys as the Latin password, so the
  // layout left on does not matter.
  Type("ОЦ");
  Press();
  EXPECT_TRUE(dialogs.warnings.empty());
  EXPECT_TRUE(MayClose);
  EXPECT_FALSE(form().Visible());
}

}  // namespace
}  // namespace test_::testing
