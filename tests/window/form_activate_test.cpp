// The test is loaded when the window first becomes active, and only then.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/support/hostile_files.h"
#include "tests/support/test_files.h"
#include "tests/support/form_fixture.h"
#include "testdata/bank.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/textfile.h"
#include "testdata/answer_order.h"
#include "testdata/loader.h"
#include "testdata/options.h"

namespace test_::testing {
namespace {

// Puts a test file, and sometimes an options file, into the working folder and checks what the
// window's activation makes of them. A test either turns the event loop with RunUntil until a
// result appears or calls FormActivate directly. The outcome is read from the globals LoadedCount,
// AskCount, Order and LoadedOptions and from the recorded dialogs. The files have to be written
// before the event loop runs, since the first activation reads them.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// n questions of one answer each.
std::string Questions(int n) {
  std::string bytes;
  // Four lines make a question: its text, a dot, the answer and ".1". Questions(2) therefore gives
  // eight lines.
  for (int q = 1; q <= n; ++q) bytes += testfiles::Lines({"Question " + std::to_string(q), ".", "yes", ".1"});
  return bytes;
}

class FormActivation : public FormTest {
 protected:
  // Built with the fixture object, so it is in place before SetUp and before a test writes a
  // relative name such as Test.tst.
  ScopedWorkDir workDir;
};

TEST_F(FormActivation, LoadsTestTstWhenTheWindowFirstBecomesActive) {
  WriteFile("Test.tst", testfiles::Example());
  EXPECT_EQ(LoadedCount, 0);  // not while the window is built
  ASSERT_TRUE(RunUntil([] { return LoadedCount != 0; }));
  // The two counts differ on purpose: the example holds four questions and asks three of them.
  EXPECT_EQ(LoadedCount, 4);
  EXPECT_EQ(AskCount, 3);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(FormActivation, FindsTheFileWhateverTheCaseOfItsName) {
  WriteFile("TEST.TST", testfiles::Header("2") + Questions(2));
  ASSERT_TRUE(RunUntil([] { return LoadedCount != 0; }));
  EXPECT_EQ(AskCount, 2);
}

TEST_F(FormActivation, WithoutTestFileNothingIsLoadedOrSaid) {
  // Called directly because a load that does not happen leaves RunUntil no change to wait for.
  form().FormActivate(&form());
  EXPECT_EQ(LoadedCount, 0);
  EXPECT_EQ(AskCount, 0);
  EXPECT_EQ(Order[1], 0);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(FormActivation, AFolderNamedTestTstIsSkippedSilently) {
  std::filesystem::create_directory("Test.tst");
  form().FormActivate(&form());
  EXPECT_EQ(LoadedCount, 0);
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(FormActivation, ANamedPipeOrADeviceNamedTestTstIsSkippedWithoutWaiting) {
  for (const char* kind : {"named pipe", "link to /dev/zero"}) {
    // Clears the entry of the pass before, as neither a pipe nor a link can be made over an
    // existing name. On the first pass there is nothing to remove, which is no error.
    std::filesystem::remove("Test.tst");
    if (std::string(kind) == "named pipe") testfiles::MakePipe("Test.tst");
    else std::filesystem::create_symlink("/dev/zero", "Test.tst");
    // Opening a pipe for reading blocks until a writer comes, so a handler that tried it would
    // hang the test without the watchdog.
    testfiles::PipeWatchdog watchdog("Test.tst");
    form().FormActivate(&form());
    EXPECT_FALSE(watchdog.Fired()) << kind << ": the program waited for a writer";
    EXPECT_EQ(LoadedCount, 0) << kind;
    EXPECT_TRUE(dialogs.errors.empty()) << kind;
  }
}

TEST_F(FormActivation, ATestFileAbove64MBIsRefusedInTheErrorBox) {
  // Starts from content that loads in the first test, so that the size alone can be the reason for
  // the refusal.
  WriteFile("Test.tst", testfiles::Example());
  std::filesystem::resize_file("Test.tst", platform::kMaxTestFileSize + 1);  // sparse, no disk space used
  // Waits for the error and not for LoadedCount, which stays 0 when the file is refused.
  ASSERT_TRUE(RunUntil([this] { return !dialogs.errors.empty(); }));
  EXPECT_EQ(dialogs.errors, std::vector<std::string>{"Тест не загружен: файл Test.tst больше 64 МБ."});
  EXPECT_EQ(LoadedCount, 0);
  EXPECT_EQ(AskCount, 0);
}

TEST_F(FormActivation, TooFewQuestionsBringTheCountMessageOnce) {
  WriteFile("Test.tst", testfiles::Header("3") + Questions(1));
  ASSERT_TRUE(RunUntil([] { return LoadedCount != 0; }));
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{kCountMismatchMessage});
  // The header asks for three questions and the file has one, so the number to ask drops to 1
  // after the message.
  EXPECT_EQ(AskCount, 1);
}

TEST_F(FormActivation, ALoadErrorEndsInTheErrorBox) {
  // "3x" is no number, while the two questions behind it are whole, so the error comes from the
  // header alone.
  WriteFile("Test.tst", testfiles::Lines({"Intro", ".", "Excellent", "3x", "."}) + Questions(2));
  ASSERT_TRUE(RunUntil([this] { return !dialogs.errors.empty(); }));
  EXPECT_EQ(dialogs.errors, std::vector<std::string>{"Invalid numeric input."});
  EXPECT_EQ(AskCount, 0);
  EXPECT_EQ(LoadedCount, 0);
  EXPECT_EQ(Order[1], 0);
}

// Another window takes the activation and gives it back; by then the file on
// disk asks for something else, which must not be read.
TEST_F(FormActivation, ALaterActivationDoesNotLoadAgain) {
  WriteFile("Test.tst", testfiles::Header("3") + Questions(2));
  std::unique_ptr<platform::Form> other;
  int step = 0;
  int passesAfterReturn = 0;
  RunUntil(
      [&] {
        // The condition doubles as a script: each step acts once and returns false, which lets the
        // event loop deliver the activation change before the next step.
        switch (step) {
          case 0:
            if (LoadedCount == 0) return false;
            // A second load would show in the counts: 7 loaded and 5 to ask, against the 2 and 2
            // of the first file.
            WriteFile("Test.tst", testfiles::Header("5") + Questions(7));
            other = std::make_unique<platform::Form>();
            other->ShowAndActivate();
            step = 1;
            return false;
          case 1:
            other->Hide();
            Form1->ShowAndActivate();
            step = 2;
            return false;
          default:
            // Lets four passes go by after the return, so that a second load would have had time
            // to happen.
            return ++passesAfterReturn > 3;
        }
      },
      4);
  EXPECT_EQ(step, 2);
  EXPECT_EQ(LoadedCount, 2);
  EXPECT_EQ(AskCount, 2);
  // The one message belongs to the first load, which asked for 3 of 2 questions.
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

}  // namespace
}  // namespace test_::testing

namespace test_::testing {
namespace {

TEST_F(FormActivation, TheOptionsFileBesideTheTestDrawsBySectionsAndShuffles) {
  // The header asks for 9 of 6 questions, which without an options file would bring the count
  // message.
  WriteFile("Test.tst", testfiles::Header("9") + Questions(6));
  WriteFile("test.opt", "\xEF\xBB\xBFраздел: А\r\nвопросы: 4-6\r\nзадать: 2\r\nответы: перемешать\r\n");
  ASSERT_TRUE(RunUntil([] { return LoadedCount != 0; }));
  EXPECT_EQ(AskCount, 2);
  // Two of questions 4 to 6 are drawn, in either order. Order is filled from index 1.
  EXPECT_TRUE(Order[1] >= 4 && Order[2] >= 4) << Order[1] << " " << Order[2];
  EXPECT_TRUE(AnswersShuffled());
  // Has to stop the test when empty, because the next line dereferences it.
  ASSERT_TRUE(LoadedOptions);
  EXPECT_EQ(LoadedOptions->sections.size(), 1u);
  EXPECT_TRUE(dialogs.messages.empty()) << "the test's own 9 is not checked";
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(FormActivation, AMistakeInTheOptionsFileEndsInTheErrorBoxWithNothingToAsk) {
  WriteFile("Test.tst", testfiles::Header("2") + Questions(2));
  // The range 1-3 goes past the two questions of the test. It stands in the second line, which is
  // the line the message names.
  WriteFile("Test.opt", "раздел: А\r\nвопросы: 1-3\r\nзадать: 1\r\n");
  ASSERT_TRUE(RunUntil([this] { return !dialogs.errors.empty(); }));
  EXPECT_EQ(dialogs.errors, std::vector<std::string>{"Test.opt, строка 2: вопроса 3 в тесте нет: вопросов в нём всего 2."});
  EXPECT_EQ(AskCount, 0);
  EXPECT_EQ(LoadedCount, 0);
}

TEST_F(FormActivation, AnOptionsFileThatIsNoRegularFileIsRefusedWithoutWaiting) {
  WriteFile("Test.tst", testfiles::Header("2") + Questions(2));
  testfiles::MakePipe("Test.opt");
  testfiles::PipeWatchdog watchdog("Test.opt");
  // Outside the event loop the exception reaches the caller instead of ending in the error box. A
  // pipe in place of the test file is skipped silently; in place of the options file it is an
  // error.
  try {
    form().FormActivate(&form());
    ADD_FAILURE() << "the options file was taken";
  } catch (const platform::EInOutError& e) {
    EXPECT_STREQ(e.what(), "Test.opt: это именованный канал, а не обычный файл");
  }
  EXPECT_FALSE(watchdog.Fired()) << "the program waited for a writer";
  EXPECT_EQ(LoadedCount, 0);
  EXPECT_EQ(AskCount, 0);
}

}  // namespace
}  // namespace test_::testing
