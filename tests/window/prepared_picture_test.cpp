// The next question's picture read ahead while a question is on screen: the
// press only shows it, a file changed since is read anew, the screen is the
// one a picture read at the press gives, and a picture still on its way holds
// the answers back until it comes.
#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <ostream>
#include <string>
#include <vector>

#include "platform/runtime/codepage.h"
#include "platform/widgets/picture_jobs.h"
#include "tests/support/form_fixture.h"
#include "tests/support/picture_files.h"
#include "tests/support/picture_samples.h"
#include "testdata/bank.h"

namespace test_::testing {
namespace {

// Where everything of the question screen stands.
struct Screen {
  std::string caption;
  int tag;
  bool pictureShown;
  std::vector<int> picture;  // left, top, width, height, own width, own height
  std::vector<int> text;     // Label5: left, top, width, height
  std::vector<int> answers;  // top and height of each answer shown, then of each button
  friend bool operator==(const Screen&, const Screen&) = default;
  friend void PrintTo(const Screen& screen, std::ostream* out) {
    *out << screen.caption << " tag " << screen.tag << " picture " << screen.pictureShown;
    for (const auto* part : {&screen.picture, &screen.text, &screen.answers}) {
      *out << " |";
      for (const int value : *part) *out << ' ' << value;
    }
  }
};

Screen ScreenNow() {
  TForm1& f = *Form1;
  Screen screen{f.Caption(), f.Image1->Tag, f.Image1->Visible(), {}, {}, {}};
  if (screen.pictureShown) {
    screen.picture = {f.Image1->Left(),  f.Image1->Top(),          f.Image1->Width(),
                      f.Image1->Height(), f.Image1->PictureWidth(), f.Image1->PictureHeight()};
  }
  screen.text = {f.Label5->Left(), f.Label5->Top(), f.Label5->Width(), f.Label5->Height()};
  for (int k = 1; k <= 8; ++k) {
    if (AnswerLabels[k]->Visible()) screen.answers.insert(screen.answers.end(), {AnswerLabels[k]->Top(), AnswerLabels[k]->Height()});
    if (AnswerButtons[k]->Visible()) screen.answers.push_back(AnswerButtons[k]->Top());
  }
  return screen;
}

class PreparedPicture : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    std::filesystem::create_directory("image");
    platform::SetPictureDecoder([this](const std::string&, const std::function<platform::LoadedPicture()>& decode) {
      ++decodes;
      held.wait();
      return decode();
    });
    Release();
  }

  void TearDown() override {
    Release();
    ASSERT_TRUE(WaitForPicture());
    platform::SetPictureDecoder({});
    FormTest::TearDown();
  }

  // Decodes from now on wait until Release.
  void Hold() {
    gate = std::promise<void>();
    held = gate.get_future().share();
    released = false;
  }
  void Release() {
    if (!released) gate.set_value();
    released = true;
  }

  // Questions 1 to n in that order, each with its picture file (or none).
  static void SetQuestions(const std::vector<std::string>& pictures, int answers = 3) {
    AskCount = static_cast<std::uint8_t>(pictures.size());
    for (int q = 1; q <= AskCount; ++q) {
      Questions[q].Text = platform::Utf8ToAnsi("Вопрос номер " + std::to_string(q) + "?\r");
      for (int k = 1; k <= answers; ++k) {
        Questions[q].Answers[k] = platform::Utf8ToAnsi("Ответ " + std::to_string(k) + "\r");
      }
      Questions[q].AnswerCount = static_cast<std::uint8_t>(answers);
      const std::string& file = pictures[static_cast<std::size_t>(q - 1)];
      Questions[q].ImageFile = file.empty() ? std::string() : platform::Utf8ToAnsi("image\\" + file);
      Order[q] = q;
    }
  }

  // As the run controller shows the question at a position.
  void ShowAt(std::int32_t pos) {
    AnswerButtons[9]->SetChecked(true);
    form().HideAnswers();
    Pos = pos;
    form().ShowQuestion(Order[pos]);
  }

  // Runs the event loop until the pictures prepared have been read ahead.
  static bool WaitForPrepared() {
    for (int i = 0; i < 1000 && Form1->Image1->PreparedPending() > 0; ++i) TestApplication().HandleMessages(10);
    return Form1->Image1->PreparedPending() == 0;
  }

  ScopedWorkDir workDir;
  std::atomic<int> decodes{0};
  std::promise<void> gate;
  std::shared_future<void> held = gate.get_future().share();
  bool released = false;
};

TEST_F(PreparedPicture, TheNextPictureIsReadWhileAQuestionIsOnScreenAndThePressOnlyShowsIt) {
  WriteBmp("image/first.bmp", 300, 200);
  WriteJpeg("image/second.jpg", 800, 600);
  SetQuestions({"first.bmp", "second.jpg"});
  ShowAt(1);
  ASSERT_TRUE(WaitForPicture());
  ASSERT_TRUE(WaitForPrepared());
  ASSERT_EQ(decodes, 2);

  ShowAt(2);

  // Shown within the press, with no helper started for it.
  EXPECT_FALSE(form().Image1->LoadPending());
  EXPECT_EQ(decodes, 2);
  EXPECT_TRUE(form().Image1->Visible());
  EXPECT_EQ(form().Image1->PictureWidth(), 800);
  EXPECT_TRUE(AnswerLabels[3]->Visible());
}

TEST_F(PreparedPicture, TheIntroductionReadsTheFirstPicture) {
  WriteBmp("image/first.bmp", 300, 200);
  SetQuestions({"first.bmp"});
  ShowIntro();
  ASSERT_TRUE(WaitForPrepared());
  ASSERT_EQ(decodes, 1);

  ShowAt(1);

  EXPECT_FALSE(form().Image1->LoadPending());
  EXPECT_EQ(decodes, 1);
  EXPECT_EQ(form().Image1->PictureWidth(), 300);
}

TEST_F(PreparedPicture, AFileChangedAfterItWasReadAheadIsReadAnew) {
  struct Case {
    const char* name;
    std::function<void()> change;
    int width;  // of the picture shown; 0: none
  };
  const Case cases[] = {
      {"rewritten", [] { WriteBmp("image/next.bmp", 400, 100); }, 400},
      {"replaced", [] {
         WriteBmp("image/other.bmp", 500, 100);
         std::filesystem::rename("image/other.bmp", "image/next.bmp");
       }, 500},
      {"removed", [] { std::filesystem::remove("image/next.bmp"); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetBank();
    WriteBmp("image/next.bmp", 300, 200);
    SetQuestions({"", "next.bmp"});
    ShowAt(1);
    ASSERT_TRUE(WaitForPrepared());
    c.change();

    ShowAt(2);
    ASSERT_TRUE(WaitForPicture());

    EXPECT_EQ(form().Image1->Visible(), c.width > 0);
    EXPECT_EQ(form().Image1->Tag, c.width > 0 ? 1 : 0);
    if (c.width > 0) {
      EXPECT_EQ(form().Image1->PictureWidth(), c.width);
    }
    EXPECT_TRUE(AnswerLabels[1]->Visible());
  }
}

// Each picture shown on a window that read it ahead and on one that reads it
// at the press: the same screen.
TEST_F(PreparedPicture, TheScreenIsTheSameWithAndWithoutReadingAhead) {
  WriteBmp("image/tall.bmp", 800, 600);
  WriteBmp("image/wide.bmp", 1272, 100);
  WriteBmp("image/small.bmp", 300, 100);
  WriteIco("image/icon.ico", 48, 32);
  WriteJpeg("image/photo.jpg", 3200, 2400);
  pictures_testing::WriteFile("image/drawing.wmf", pictures_testing::WmfBytes(640, 480));
  pictures_testing::WriteFile("image/drawing.emf", pictures_testing::EmfBytes(500, 700));
  WriteBmp("image/one_line.bmp", 1, 1);
  const std::vector<std::string> pictures = {"tall.bmp",    "wide.bmp",    "small.bmp",   "icon.ico",     "photo.jpg",
                                             "drawing.wmf", "drawing.emf", "missing.bmp", "one_line.bmp", ""};
  for (const int answers : {1, 3, 8}) {
    SCOPED_TRACE(std::to_string(answers) + " answers");
    SetQuestions(pictures, answers);
    // Two lines of text for one of them: the room shrinks for its picture only.
    Questions[2].Text = platform::Utf8ToAnsi("Первая строка\rВторая строка\r");
    std::vector<Screen> readAhead;
    ShowIntro();
    for (int pos = 1; pos <= AskCount; ++pos) {
      const bool withPicture = !Questions[pos].ImageFile.Empty();
      if (withPicture) {
        ASSERT_TRUE(WaitForPrepared());
      }
      ShowAt(pos);
      // Shown at the press: it was read ahead.
      EXPECT_FALSE(form().Image1->LoadPending());
      readAhead.push_back(ScreenNow());
    }
    for (int pos = AskCount; pos >= 1; --pos) {
      SCOPED_TRACE(pictures[static_cast<std::size_t>(pos - 1)]);
      // Backwards, so that nothing this shows was read ahead for it.
      ShowAt(pos);
      ASSERT_TRUE(WaitForPicture());
      EXPECT_EQ(ScreenNow(), readAhead[static_cast<std::size_t>(pos - 1)]);
    }
  }
}

TEST_F(PreparedPicture, APictureStillOnItsWayHoldsTheAnswersUntilItComes) {
  WriteBmp("image/late.bmp", 800, 600);
  SetQuestions({"late.bmp", ""});
  // The screen the picture gives when it is there at once.
  ShowAt(1);
  ASSERT_TRUE(WaitForPicture());
  const Screen expected = ScreenNow();
  ShowAt(2);
  ASSERT_TRUE(WaitForPicture());

  Hold();
  ShowAt(1);
  for (int i = 0; i < 10; ++i) TestApplication().HandleMessages(10);
  EXPECT_TRUE(form().Image1->LoadPending());
  EXPECT_EQ(form().Caption(), expected.caption);
  EXPECT_FALSE(form().Image1->Visible());
  EXPECT_FALSE(AnswerLabels[1]->Visible());
  EXPECT_FALSE(form().Button1->Enabled());

  Release();
  ASSERT_TRUE(WaitForPicture());
  EXPECT_EQ(ScreenNow(), expected);
}

TEST_F(PreparedPicture, APictureThatComesAfterItsQuestionWentIsNotShown) {
  WriteBmp("image/late.bmp", 800, 600);
  SetQuestions({"late.bmp"});
  Hold();
  ShowAt(1);
  // The countdown's press at the time limit ends the test with the picture on its way.
  form().HideAnswers();
  Release();
  for (int i = 0; i < 30; ++i) TestApplication().HandleMessages(10);

  EXPECT_FALSE(form().Image1->LoadPending());
  EXPECT_FALSE(form().Image1->Visible());
  EXPECT_FALSE(AnswerLabels[1]->Visible());
}

// The focus the OK button gives up at the press, or the one a continued
// attempt gives, goes to the answers as they appear, whether the picture was
// ready then or came after.
TEST_F(PreparedPicture, TheAnswersTakeTheFocusWhetherThePictureWasReadyOrCameLater) {
  WriteBmp("image/pic.bmp", 300, 200);
  SetQuestions({"", "pic.bmp"});
  std::vector<bool> firstFocused;
  ASSERT_TRUE(RunUntil([&] {
    // The window must hold the keyboard focus first.
    form().Button1->SetEnabled(true);
    form().Button1->SetFocus();
    if (!form().Button1->Focused()) return false;
    for (const bool late : {false, true}) {
      ShowAt(1);
      if (late) {
        Hold();
      } else {
        EXPECT_TRUE(WaitForPrepared());
      }
      form().Button1->SetEnabled(true);
      form().Button1->SetFocus();
      ShowAt(2);
      EXPECT_EQ(form().Image1->LoadPending(), late);
      Release();
      EXPECT_TRUE(WaitForPicture());
      firstFocused.push_back(AnswerButtons[1]->Focused());
    }
    // A continued attempt gives the first answer the focus itself, the OK
    // button disabled already.
    ShowAt(1);
    Hold();
    ShowAt(2);
    form().FocusFirstAnswer();
    EXPECT_TRUE(form().Image1->LoadPending());
    Release();
    EXPECT_TRUE(WaitForPicture());
    firstFocused.push_back(AnswerButtons[1]->Focused());
    return true;
  }));
  EXPECT_EQ(firstFocused, std::vector<bool>({true, true, true}));
}

}  // namespace
}  // namespace test_::testing
