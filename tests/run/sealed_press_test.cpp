// A sealed test in place of Test.tst: nothing at start-up, the operator's
// password opens and loads it, and its pictures come from memory.
#include <gtest/gtest.h>
#include <sodium.h>

#include <QBuffer>
#include <QImage>
#include <filesystem>
#include <fstream>

#include "platform/runtime/digest.h"
#include "run_fixture.h"
#include "tests/support/test_files.h"
#include "testdata/loader.h"
#include "testdata/sealed.h"
#include "testdata/sealed_load.h"

namespace test_::testing {
namespace {

// The temporary stream closes at the end of the statement, so the file is complete on disk when
// the caller goes on to Activate. Binary mode writes the bytes unchanged.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Encodes the picture in memory, so the same bytes can go into a sealed test or into a file on
// disk.
std::string Bitmap(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes.toStdString();
}

// Two questions, the first with a picture; asks for `ask`.
std::string TwoQuestions(const std::string& ask) {
  // In these lines a score after a comma is followed by another answer, and a score after a dot
  // ends the question. "Plain" has a lone dot where "Pictured" names its picture.
  return testfiles::Header(ask) + testfiles::Lines({"Pictured", "\\fig.bmp", "yes", ",1", "no", ".0",
                                                    "Plain", ".", "yes", ".1"});
}

std::string Sealed(const std::string& test, std::vector<SealedPicture> pictures = {}) {
  // Seals for the password "jw" alone. libsodium's minimum cost limits keep the key derivation
  // short, since nearly every test here seals a file.
  return SealTest({test, std::move(pictures)}, {"jw"}, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
}

// RunTest fills the bank, so SetUp empties it again; otherwise LoadedCount would be 3 before any
// file was read. A test writes its files first, then calls Activate, which runs the form's handler
// directly without a message loop, and then enters the password.
class SealedPress : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    ResetBank();
  }
  void Activate() { form().FormActivate(&form()); }
  ScopedWorkDir workDir;
};

TEST_F(SealedPress, NothingIsLoadedOrSaidBeforeThePassword) {
  // The header asks for 5 questions where the file has 2, so loading it now would give the count
  // message that the test expects not to see.
  WriteFile(kSealedTestFileName, Sealed(TwoQuestions("5")));
  Activate();
  EXPECT_TRUE(SealedTestWaiting());
  EXPECT_EQ(LoadedCount, 0);
  EXPECT_FALSE(TestSha256);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(SealedPress, ThePasswordOpensTheTestAndTheCountMessageFollowsIt) {
  const std::string test = TwoQuestions("5");
  WriteFile(kSealedTestFileName, Sealed(test));
  Activate();
  // The answers are queued before the press, because the accepted password leads straight on to
  // the registration dialogs.
  dialogs.inputAnswers = {"Иванов", "101"};
  Type("jw");
  Press();
  // 5 asked for and 2 present: the message is shown and AskCount comes down to 2.
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{kCountMismatchMessage});
  EXPECT_EQ(LoadedCount, 2);
  EXPECT_EQ(AskCount, 2);
  // The digest is that of the test text inside, not of the sealed file.
  EXPECT_EQ(TestSha256, platform::Sha256Hex(test));
  EXPECT_FALSE(SealedTestWaiting());
  EXPECT_EQ(form().Button1->Tag, rsTesting);
  EXPECT_EQ(Surname, "Иванов");
}

// The options file stays in the clear beside the sealed test and shapes it.
TEST_F(SealedPress, TheOptionsBesideTheSealedTestAreTheTestsOwn) {
  WriteFile(kSealedTestFileName, Sealed(TwoQuestions("2")));
  // The header asks for 2 questions and the options for 1, taken from question 2, so AskCount
  // becomes 1 and Order[1] becomes 2.
  WriteFile(kTestOptionsFileName, "section: B\nquestions: 2\nask: 1\n");
  Activate();
  dialogs.inputAnswers = {"Иванов", "101"};
  Type("jw");
  Press();
  ASSERT_TRUE(dialogs.errors.empty());
  EXPECT_EQ(AskCount, 1);
  EXPECT_EQ(Order[1], 2);
}

TEST_F(SealedPress, AnAcceptedPasswordThatDoesNotOpenItKeepsTheGate) {
  WriteFile(kSealedTestFileName, Sealed(TwoQuestions("2")));
  Activate();
  Type("JW");  // the settings accept it; the test was sealed for "jw" alone
  Press();
  EXPECT_EQ(dialogs.warnings, std::vector<std::string>{kSealedTestLockedMessage});
  EXPECT_EQ(form().Button1->Tag, rsWelcome);
  // The refused press leaves the entry controls in place, so the operator can try again without a
  // restart.
  EXPECT_TRUE(form().Edit1->Visible() && form().BitBtn1->Visible());
  EXPECT_TRUE(SealedTestWaiting());
  EXPECT_EQ(LoadedCount, 0);
  // The right one still opens it.
  dialogs.inputAnswers = {"Иванов", "101"};
  Type("jw");
  Press();
  EXPECT_EQ(form().Button1->Tag, rsTesting);
  EXPECT_EQ(LoadedCount, 2);
}

TEST_F(SealedPress, ADamagedFileIsRefusedWithItsReasonAndNothingLoaded) {
  std::string sealed = Sealed(TwoQuestions("2"));
  // Flips one bit in the middle; the length stays the same, so the damage can only show in the
  // content.
  sealed[sealed.size() / 2] ^= 1;
  WriteFile(kSealedTestFileName, sealed);
  Activate();
  Type("jw");
  Press();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_NE(dialogs.errors[0].find("Запечатанный тест повреждён"), std::string::npos) << dialogs.errors[0];
  EXPECT_EQ(form().Button1->Tag, rsWelcome);
  EXPECT_EQ(LoadedCount, 0);
  EXPECT_FALSE(TestSha256);
}

TEST_F(SealedPress, ABrokenTestInsideGoesToTheErrorBoxAndTheRunGoesOn) {
  // The seal opens here and the parser then fails on the limit "3x". Unlike a damaged seal, this
  // does not hold the run at the welcome screen: registration follows with no questions to ask.
  WriteFile(kSealedTestFileName, Sealed(testfiles::Lines({"Intro", ".", "Limit", "3x", "."})));
  Activate();
  dialogs.inputAnswers = {"Иванов", "101"};
  Type("jw");
  Press();
  EXPECT_EQ(dialogs.errors, std::vector<std::string>{"Invalid numeric input."});
  EXPECT_EQ(form().Button1->Tag, rsTesting);
  EXPECT_EQ(AskCount, 0);
}

// Test.tst takes precedence: with both files there, no password is needed for loading.
TEST_F(SealedPress, APlainTestBesideItIsLoadedAtStartUpAsAlways) {
  WriteFile(kTestFileName, TwoQuestions("2"));
  WriteFile(kSealedTestFileName, Sealed(TwoQuestions("2")));
  Activate();
  EXPECT_FALSE(SealedTestWaiting());
  EXPECT_EQ(LoadedCount, 2);
}

TEST_F(SealedPress, PicturesComeFromTheSealedTestWithNoFileOnDisk) {
  // The sealed picture's name is "image" joined to the "\fig.bmp" of the question's line.
  WriteFile(kSealedTestFileName, Sealed(TwoQuestions("2"), {{"image\\fig.bmp", Bitmap(30, 20)}}));
  Activate();
  Login();
  // The order is set after Login, which loads the test, and before the press that shows the first
  // question, so the pictured question comes first.
  Order[1] = 1;
  Order[2] = 2;
  Press();
  EXPECT_FALSE(std::filesystem::exists("image"));
  EXPECT_EQ(form().Image1->Tag, 1);
  EXPECT_EQ(form().Image1->PictureWidth(), 30);
  EXPECT_EQ(form().Image1->PictureHeight(), 20);
}

// The file on disk has the right name and a valid picture, so a Tag of 0 shows that a sealed test
// does not fall back to the image folder.
TEST_F(SealedPress, APictureTheSealedTestLacksIsMissingEvenWhenItsFileIsThere) {
  std::filesystem::create_directory("image");
  WriteFile("image/fig.bmp", Bitmap(30, 20));
  WriteFile(kSealedTestFileName, Sealed(TwoQuestions("2")));
  Activate();
  Login();
  Order[1] = 1;
  Order[2] = 2;
  Press();
  EXPECT_EQ(form().Image1->Tag, 0);
}

}  // namespace
}  // namespace test_::testing
