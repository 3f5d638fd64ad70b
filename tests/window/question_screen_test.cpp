// One question on the real window: caption, text, picture and answers, with the
// heights the labels measure on this display.
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/form_fixture.h"
#include "tests/support/picture_files.h"
#include "tests/support/picture_samples.h"
#include "platform/runtime/codepage.h"
#include "testdata/bank.h"
#include "window/fit.h"

namespace test_::testing {
namespace {

// Shows single questions on the real form and checks where the caption, text, picture and answers
// end up. SetQuestion fills the global question bank, and Show clears the screen, shows the
// question and waits for its picture; the Expect helpers then check the layout. Expected positions
// build on the label heights measured after Show, and expected picture sizes come from FitPicture
// with the room that Room reads. Further tests use damaged, oversized or linked picture files,
// some of them under a lowered limit on address space.
class QuestionScreen : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // The pictures are written to "image/..." and creating a file does not create its folder. The
    // working folder already exists here, as members are built before SetUp.
    std::filesystem::create_directory("image");
    AskCount = 10;
    Pos = 1;
  }

  // Texts are given in UTF-8 and stored as the test file holds them.
  static void SetQuestion(int q, const std::string& text, const std::vector<std::string>& answers,
                          const std::string& imageFile = "") {
    Questions[q].Text = platform::Utf8ToAnsi(text);
    for (std::size_t i = 0; i < answers.size(); ++i) {
      // The bank counts answers from 1, so the first element of the list goes to Answers[1].
      Questions[q].Answers[static_cast<int>(i) + 1] = platform::Utf8ToAnsi(answers[i]);
    }
    // Answers beyond this count keep what an earlier call stored, so the count alone tells how
    // many belong to the question.
    Questions[q].AnswerCount = static_cast<std::uint8_t>(answers.size());
    Questions[q].ImageFile = platform::Utf8ToAnsi(imageFile);
  }

  // As the run controller calls it: answers cleared and hidden, then the question.
  void Show(std::int32_t q) {
    AnswerButtons[9]->SetChecked(true);
    form().HideAnswers();
    // Enabled beforehand so that a disabled button afterwards proves that ShowQuestion disabled
    // it.
    form().Button1->SetEnabled(true);
    form().ShowQuestion(q);
    // The picture arrives through the event loop, and positions read before that would not be
    // final. A failure here leaves Show only; the calling test goes on.
    ASSERT_TRUE(WaitForPicture());
  }

  // Valid only after Show, since Label5's height depends on the text it holds.
  QuestionRoom Room() {
    return {form().ClientWidth(), form().ClientHeight(), form().Panel1->Height(),
            form().Label5->Left(), form().Label5->Top(), form().Label5->Height()};
  }

  // Heights of answers 1 to count, with answer 1 at index 0. Hidden labels keep the height of an
  // earlier question, so count must not go past the answers shown.
  static std::vector<int> AnswerHeights(int count) {
    std::vector<int> heights;
    for (int k = 1; k <= count; ++k) heights.push_back(AnswerLabels[k]->Height());
    return heights;
  }

  // Answers 1..count shown and stacked from firstTop, each with its button.
  static void ExpectAnswersStacked(int count, int firstTop) {
    int top = firstTop;
    for (int k = 1; k <= count; ++k) {
      SCOPED_TRACE("answer " + std::to_string(k));
      EXPECT_TRUE(AnswerLabels[k]->Visible());
      EXPECT_TRUE(AnswerButtons[k]->Visible());
      EXPECT_EQ(AnswerLabels[k]->Top(), top);
      EXPECT_EQ(AnswerButtons[k]->Top(), top);
      EXPECT_EQ(AnswerLabels[k]->Left(), 36);
      // The next answer starts 5 pixels below this one: a label at 40 that is 20 high puts the
      // next at 65. Using the measured height lets wrapped answers push the rest down.
      top = AnswerLabels[k]->Top() + AnswerLabels[k]->Height() + 5;
    }
    // Buttons and labels left from a question with more answers must be gone. With count 8 the
    // loop does nothing.
    for (int k = count + 1; k <= 8; ++k) {
      EXPECT_FALSE(AnswerLabels[k]->Visible()) << k;
      EXPECT_FALSE(AnswerButtons[k]->Visible()) << k;
    }
    EXPECT_FALSE(AnswerButtons[9]->Visible());
  }

  // The question and its answers as if it had no picture; OK waits for an answer.
  void ExpectShownWithoutPicture(int answerCount) {
    // Tag tells whether the current question shows a picture: 1 when it does, 0 when it does not.
    EXPECT_EQ(form().Image1->Tag, 0);
    EXPECT_FALSE(form().Image1->Visible());
    EXPECT_FALSE(form().Button1->Enabled());
    // The text starts at 8 and a gap of 5 follows it, so a text 22 pixels high puts the first
    // answer at 35.
    ExpectAnswersStacked(answerCount, 8 + form().Label5->Height() + 5);
  }

  ScopedWorkDir workDir;
};

TEST_F(QuestionScreen, CaptionShowsThePositionInThreePlaces) {
  struct Case {
    std::int32_t pos;
    std::uint8_t askCount;
    const char* caption;
  };
  // The number is set right in three places directly after the word: 1 leaves two blanks, 12
  // leaves one, and 1234 takes four places without being cut.
  const Case cases[] = {
      {1, 10, "Вопрос  1 из 10"}, {12, 25, "Вопрос 12 из 25"},   {9, 50, "Вопрос  9 из 50"},
      {10, 50, "Вопрос 10 из 50"}, {1234, 50, "Вопрос1234 из 50"},
  };
  SetQuestion(1, "Q\r", {"A\r"});
  for (const Case& c : cases) {
    Pos = c.pos;
    AskCount = c.askCount;
    // The question stays the same while Pos changes, which proves that the caption takes the
    // position and not the question's number.
    Show(1);
    EXPECT_EQ(form().Caption(), c.caption);
  }
}

TEST_F(QuestionScreen, WithoutPictureTheAnswersStandUnderTheText) {
  const std::string longAnswer =
      "Очень длинный ответ, который не помещается в одну строку окна и потому переносится "
      "по словам на следующую строку, а затем и ещё на одну, чтобы было видно перенос\r";
  SetQuestion(4, "Столица Франции?\r", {"Париж\r", "Лион\r", longAnswer});
  // Set as if a picture had been shown before, so that the 0 expected below has to come from
  // ShowQuestion.
  form().Image1->Tag = 1;

  Show(4);

  TForm1& f = form();
  EXPECT_EQ(f.Label5->Caption(), "Столица Франции?\r");
  EXPECT_EQ(f.Label5->GetFont().height, -19);
  EXPECT_EQ(f.Label5->GetFont().color, platform::clGreen);
  EXPECT_EQ(f.Label5->Left(), 16);
  EXPECT_EQ(f.Label5->Top(), 8);
  EXPECT_EQ(f.Image1->Tag, 0);
  EXPECT_FALSE(f.Image1->Visible());
  EXPECT_FALSE(f.Button1->Enabled());

  EXPECT_EQ(AnswerLabels[1]->Caption(), "Париж\r");
  EXPECT_EQ(AnswerLabels[3]->Caption(), longAnswer);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(AnswerLabels[k]->GetFont().name, "Arial Cyr") << k;
    EXPECT_EQ(AnswerLabels[k]->GetFont().height, -16) << k;
  }
  // The long answer wraps at the 631 pixels it was given; short ones shrink.
  EXPECT_LE(AnswerLabels[3]->Width(), 631);
  EXPECT_GT(AnswerLabels[3]->Width(), 400);
  // At least twice the height of a one-line answer shows that the text really wrapped.
  EXPECT_GE(AnswerLabels[3]->Height(), 2 * AnswerLabels[1]->Height());
  EXPECT_LT(AnswerLabels[1]->Width(), 200);
  ExpectAnswersStacked(3, 8 + f.Label5->Height() + 5);
}

// One picture file and how to make it. The name becomes part of the test's name, so it has to be
// unique and made of letters, digits and underscores. file and onDisk are separate so that a case
// can ask for a name in other letters than the one on disk.
struct PictureKind {
  const char* name;
  const char* file;  // as the test file names it, under "image\"
  const char* onDisk;
  std::function<void(const std::string&, int, int)> write;
  int width, height;
};

class QuestionPicture : public QuestionScreen, public ::testing::WithParamInterface<PictureKind> {};

TEST_P(QuestionPicture, IsFittedBetweenTextAndAnswers) {
  const PictureKind& kind = GetParam();
  // The disk path takes a forward slash, while the bank holds the name with a backslash.
  kind.write(std::string("image/") + kind.onDisk, kind.width, kind.height);
  SetQuestion(2, "Что на рисунке?\r", {"Круг\r", "Квадрат\r", "Треугольник\r"},
              std::string("image\\") + kind.file);

  Show(2);

  TForm1& f = form();
  ASSERT_EQ(f.Image1->Tag, 1);
  EXPECT_TRUE(f.Image1->Visible());
  EXPECT_TRUE(f.Label5->Visible());
  EXPECT_EQ(f.Image1->PictureWidth(), kind.width);
  EXPECT_EQ(f.Image1->PictureHeight(), kind.height);
  const QuestionRoom room = Room();
  // Works out the expected box again from the heights measured after Show, with the full size of
  // the picture as input.
  const PictureFit fit =
      FitPicture(kind.width, kind.height, FreeWidth(room), FreeHeight(room, AnswerHeights(3)));
  ASSERT_TRUE(fit.shown);
  EXPECT_EQ(f.Image1->Left(), 16);
  EXPECT_EQ(f.Image1->Top(), 8 + f.Label5->Height() + 5);
  EXPECT_EQ(f.Image1->Width(), fit.width);
  EXPECT_EQ(f.Image1->Height(), fit.height);
  ExpectAnswersStacked(3, f.Image1->Top() + f.Image1->Height() + 5);
  EXPECT_FALSE(f.Button1->Enabled());
  EXPECT_TRUE(dialogs.errors.empty());
  // Where the height decides, the last answer ends 5 pixels above the panel's line.
  if (fit.height == FreeHeight(room, AnswerHeights(3))) {
    // The bottom edge, 398, is written out in numbers and not read from the form, so it checks the
    // result independently of Room.
    EXPECT_EQ(AnswerLabels[3]->Top() + AnswerLabels[3]->Height(), 449 - 46 - 5);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachFormat, QuestionPicture,
    ::testing::Values(
        PictureKind{"bmp_bound_by_height", "pic.bmp", "pic.bmp", WriteBmp, 800, 600},
        PictureKind{"bmp_at_own_size", "small.bmp", "small.bmp", WriteBmp, 300, 100},
        PictureKind{"bmp_bound_by_width", "wide.bmp", "wide.bmp", WriteBmp, 1272, 100},
        PictureKind{"ico_at_own_size", "icon.ico", "icon.ico", WriteIco, 48, 32},
        PictureKind{"jpg_bound_by_height", "photo.jpg", "photo.jpg", WriteJpeg, 800, 600},
        PictureKind{"large_jpeg_fitted_from_its_full_size", "big.jpeg", "big.jpeg", WriteJpeg, 3200, 2400},
        PictureKind{"name_in_other_letter_case", "Pic.BMP", "pic.bmp", WriteBmp, 640, 480},
        PictureKind{"link_to_a_picture_inside_the_folder", "linked.bmp", "linked.bmp",
                    [](const std::string& path, int width, int height) {
                      // The picture itself lies beside the image folder. A link's target is
                      // resolved from the folder the link is in, hence the "../".
                      WriteBmp("top.bmp", width, height);
                      std::filesystem::create_symlink("../top.bmp", path);
                    },
                    400, 300}),
    [](const ::testing::TestParamInfo<PictureKind>& info) { return std::string(info.param.name); });

// A picture that cannot be shown is left out without a word, and the question
// is shown all the same.
TEST_F(QuestionScreen, APictureThatCannotBeReadIsLeftOut) {
  // A readable picture, so that the case with "pics" fails for its folder and not for its file.
  WriteBmp("image/good.bmp", 200, 100);
  WriteBmp("outside.bmp", 200, 100);
  // Begins with the two letters of a bitmap, so the damage shows only when the rest is read.
  std::ofstream("image/broken.bmp", std::ios::binary) << "BM this is no bitmap";
  // Real bitmap bytes under an extension that is not taken: the extension alone has to rule it
  // out.
  WriteBmp("image/drawing.gif", 200, 100);
  pictures_testing::WriteFile("image/scans.jpg", pictures_testing::ManyScansJpegBytes(256, 256, 1000));
  // Lies in the right folder, yet the name "image\..\image\a.bmp" that leads to it is refused for
  // the way it takes.
  WriteBmp("image/a.bmp", 200, 100);
  // Short enough for ImageFile's 20 characters.
  const std::string absolute = "/tmp/k" + std::to_string(::getpid()) + ".bmp";
  WriteBmp(absolute, 200, 100);
  std::filesystem::create_symlink(absolute, "image/linked-out.bmp");
  // The same target as the link above, but reached by climbing up with a relative path, which has
  // to be worked out from the image folder.
  std::filesystem::create_symlink(std::filesystem::relative(absolute, std::filesystem::absolute("image")),
                                  "image/up-out.bmp");
  struct Case {
    const char* name;
    std::string imageFile;
  };
  const Case cases[] = {
      {"missing file", "image\\none.bmp"},
      {"missing folder", "pics\\good.bmp"},
      {"damaged content", "image\\broken.bmp"},
      {"extension of no known format", "image\\drawing.gif"},
      {"no extension left after a cut name", "image\\longpicturena"},
      {"progressive jpeg of a thousand scans", "image\\scans.jpg"},
      {"name that climbs out of the picture folder", "image\\..\\outside.bmp"},
      {"name that climbs out and back in", "image\\..\\image\\a.bmp"},
      {"absolute name", absolute},
      {"link to a picture outside the folder", "image\\linked-out.bmp"},
      {"link up out of the folder", "image\\up-out.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetQuestion(3, "Вопрос\r", {"да\r", "нет\r"}, c.imageFile);
    // Guards the case itself: a name cut on storing would test a missing file instead of the one
    // meant.
    ASSERT_EQ(Questions[3].ImageFile.Str(), c.imageFile);
    Show(3);
    ExpectShownWithoutPicture(2);
  }
  // Lies outside the working folder, so the test removes it itself.
  std::filesystem::remove(absolute);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(dialogs.warnings.empty());
  EXPECT_TRUE(dialogs.errors.empty());
}

// Address space for what the process has mapped and little more, while in scope.
class MemoryCeiling {
 public:
  // The first number in statm is the size of the address space in pages. With 50,000 pages of
  // 4,096 bytes and 64 MB of headroom the limit becomes 204,800,000 + 67,108,864 bytes.
  explicit MemoryCeiling(std::size_t headroomBytes) {
    ::getrlimit(RLIMIT_AS, &saved_);
    std::size_t mappedPages = 0;
    std::ifstream("/proc/self/statm") >> mappedPages;
    rlimit lowered = saved_;
    // Lowers the soft limit alone. The hard limit stays, so the destructor may raise the soft one
    // again without privileges.
    lowered.rlim_cur = mappedPages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + headroomBytes;
    ::setrlimit(RLIMIT_AS, &lowered);
  }
  ~MemoryCeiling() { ::setrlimit(RLIMIT_AS, &saved_); }
  // A copy would set the limit back a second time, possibly while another ceiling is in force.
  MemoryCeiling(const MemoryCeiling&) = delete;
  MemoryCeiling& operator=(const MemoryCeiling&) = delete;

 private:
  rlimit saved_{};
};

TEST_F(QuestionScreen, APictureThatRunsOutOfMemoryIsLeftOut) {
  // A file read whole into memory, and a bitmap whose pixels take 144 MB.
  std::ofstream("image/huge.bmp", std::ios::binary) << "BM";
  // 200 MB, well past the 64 MB of headroom below. The added part reads as zeros.
  std::filesystem::resize_file("image/huge.bmp", 200 << 20);
  WriteBmp("image/tall.bmp", 6000, 1);
  // Opened for reading as well, because opening for output alone would empty the file.
  std::fstream tall("image/tall.bmp", std::ios::binary | std::ios::in | std::ios::out);
  // In a bitmap the height stands at byte 22: 14 bytes of file header, then 8 bytes into the next
  // one. The low byte comes first, so 70 17 is 0x1770, or 6000, and 6000 x 6000 pixels of 4 bytes
  // make the 144 MB.
  tall.seekp(22);
  tall.write("\x70\x17\0\0", 4);  // 6000 rows, of which the file holds one
  // Closing writes the buffered bytes out before the picture is read.
  tall.close();
  SetQuestion(3, "Вопрос\r", {"да\r", "нет\r"});
  Show(3);  // whatever Qt sets up at the first showing, before the ceiling
  for (const char* imageFile : {"image\\huge.bmp", "image\\tall.bmp"}) {
    SCOPED_TRACE(imageFile);
    SetQuestion(3, "Вопрос\r", {"да\r", "нет\r"}, imageFile);
    {
      // Kept in a block of its own so that the old limit is back before the checks below need
      // memory.
      const MemoryCeiling ceiling(64 << 20);
      Show(3);
    }
    ExpectShownWithoutPicture(2);
  }
  EXPECT_TRUE(dialogs.errors.empty());
}

// The picture folder itself may be a link, as long as it stays in the test's folder.
TEST_F(QuestionScreen, APictureFolderThatIsALinkShowsOnlyWhileItStaysInside) {
  const std::filesystem::path outside =
      std::filesystem::temp_directory_path() / ("kvarel-pictures-" + std::to_string(::getpid()));
  std::filesystem::create_directories(outside);
  std::filesystem::create_directories("pictures");
  WriteBmp(outside / "pic.bmp", 200, 100);
  WriteBmp("pictures/pic.bmp", 200, 100);
  // SetUp made this a real folder, and a link cannot be created over it. It is still empty, so a
  // plain remove is enough.
  std::filesystem::remove("image");
  // The same question and file name serve both halves, so the place the link leads to is the only
  // difference.
  SetQuestion(3, "Вопрос\r", {"да\r", "нет\r"}, "image\\pic.bmp");

  std::filesystem::create_symlink(outside, "image");
  Show(3);
  ExpectShownWithoutPicture(2);

  // Removes the link, not the folder it leads to.
  std::filesystem::remove("image");
  // The target is relative to the folder holding the link, so it names the "pictures" folder made
  // above.
  std::filesystem::create_symlink("pictures", "image");
  Show(3);
  EXPECT_EQ(form().Image1->Tag, 1);
  EXPECT_TRUE(form().Image1->Visible());
  EXPECT_EQ(form().Image1->PictureWidth(), 200);

  std::filesystem::remove_all(outside);
  EXPECT_TRUE(dialogs.errors.empty());
}

// The window's process reads none of a picture file and gets only the pixels
// of the box: a picture whose file would not fit in its memory is shown all
// the same.
TEST_F(QuestionScreen, APictureIsReadAndDecodedOutsideTheWindowsProcess) {
  // A JPEG followed by 100 MB of nothing, which its decoder never reads.
  WriteJpeg("image/large.jpg", 800, 600);
  // Adds 104,857,600 bytes, about three times the 32 MB of headroom, so reading the file whole
  // inside this process would fail.
  std::filesystem::resize_file("image/large.jpg", std::filesystem::file_size("image/large.jpg") + (100 << 20));
  SetQuestion(3, "Вопрос\r", {"да\r", "нет\r"});
  Show(3);  // whatever Qt sets up at the first showing, before the ceiling
  SetQuestion(3, "Вопрос\r", {"да\r", "нет\r"}, "image\\large.jpg");
  {
    const MemoryCeiling ceiling(32 << 20);
    Show(3);
  }
  EXPECT_EQ(form().Image1->Tag, 1);
  EXPECT_TRUE(form().Image1->Visible());
  // The own size is still that of the file, although the pixels handed over are those of the
  // smaller box.
  EXPECT_EQ(form().Image1->PictureWidth(), 800);
  EXPECT_EQ(form().Image1->PictureHeight(), 600);
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(QuestionScreen, WithoutFreeHeightThePictureIsNotShown) {
  WriteBmp("image/pic.bmp", 200, 100);
  std::string tallText;
  // Each line ends in a carriage return, which breaks the line in the label. Twelve lines and
  // eight answers are meant to use up the height.
  for (int line = 1; line <= 12; ++line) tallText += "Строка " + std::to_string(line) + "\r";
  SetQuestion(5, tallText, {"1\r", "2\r", "3\r", "4\r", "5\r", "6\r", "7\r", "8\r"}, "image\\pic.bmp");

  Show(5);

  // Checks the premise on the heights this display gives. Were there room left, the test would
  // stop here and not blame the picture code.
  ASSERT_LE(FreeHeight(Room(), AnswerHeights(8)), 0);
  EXPECT_EQ(form().Image1->Tag, 0);
  EXPECT_FALSE(form().Image1->Visible());
  ExpectAnswersStacked(8, 8 + form().Label5->Height() + 5);
}

TEST_F(QuestionScreen, FewerAnswersThanBeforeStayHiddenAndTakeNoRoom) {
  WriteBmp("image/pic.bmp", 800, 600);
  SetQuestion(1, "Восемь ответов\r", {"1\r", "2\r", "3\r", "4\r", "5\r", "6\r", "7\r", "8\r"});
  SetQuestion(2, "Два ответа\r", {"да\r", "нет\r"}, "image\\pic.bmp");
  // Leaves captions and heights in labels 3 to 8, which the second question must not count.
  Show(1);
  ExpectAnswersStacked(8, 8 + form().Label5->Height() + 5);

  Show(2);

  ExpectAnswersStacked(2, form().Image1->Top() + form().Image1->Height() + 5);
  EXPECT_EQ(AnswerLabels[5]->Caption(), "5\r");  // kept from the question before
  const QuestionRoom room = Room();
  // Two heights go into the expected size. If the six hidden labels were counted too, the free
  // height and with it the picture would come out smaller.
  EXPECT_EQ(form().Image1->Height(), FitPicture(800, 600, FreeWidth(room), FreeHeight(room, AnswerHeights(2))).height);
}

TEST_F(QuestionScreen, AnswersWithoutTextTakeNoRoomFromThePicture) {
  WriteBmp("image/pic.bmp", 800, 600);
  SetQuestion(6, "Вопрос\r", {"да\r", "", "нет\r"}, "image\\pic.bmp");

  Show(6);

  const QuestionRoom room = Room();
  // The empty second answer is left out of the heights that limit the picture, yet the check below
  // still wants its label and button in the stack.
  const int heights[] = {AnswerLabels[1]->Height(), AnswerLabels[3]->Height()};
  EXPECT_EQ(form().Image1->Height(), FitPicture(800, 600, FreeWidth(room), FreeHeight(room, heights)).height);
  ExpectAnswersStacked(3, form().Image1->Top() + form().Image1->Height() + 5);
}

TEST_F(QuestionScreen, TheLastPictureStaysLoadedButHidden) {
  WriteBmp("image/pic.bmp", 320, 200);
  SetQuestion(1, "С рисунком\r", {"да\r"}, "image\\pic.bmp");
  SetQuestion(2, "Без рисунка\r", {"нет\r"});
  Show(1);
  ASSERT_TRUE(form().Image1->Visible());

  Show(2);

  EXPECT_FALSE(form().Image1->Visible());
  EXPECT_EQ(form().Image1->Tag, 0);
  // A hidden picture is not unloaded, so HasPicture says nothing about the current question; Tag
  // and Visible do.
  EXPECT_TRUE(form().Image1->HasPicture());
  EXPECT_EQ(form().Image1->PictureWidth(), 320);
  ExpectAnswersStacked(1, 8 + form().Label5->Height() + 5);
}

}  // namespace
}  // namespace test_::testing
