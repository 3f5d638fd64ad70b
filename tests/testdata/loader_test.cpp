/*
 * Feeds test files held in memory to LoadTest and checks what it leaves behind: introduction,
 * grade limits, counts, questions and drawn order. The bytes go through a TextFile into LoadTest,
 * and the results are read from globals, from messages_ or from the text of the error. Those
 * globals outlive a load, so a test that loads twice calls ResetForTests in between. Arrays are
 * read from position 1.
 */
#include "testdata/draw.h"
#include "testdata/loader.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/runtime/dialogs.h"
#include "platform/runtime/errors.h"
#include "run/state.h"
#include "tests/support/test_files.h"
#include "testdata/bank.h"

namespace {

using namespace test_;
using testfiles::Header;
using testfiles::Lines;

// The loader ends each stored text line with a lone CR, whatever line ends the file has.
const std::string CR = "\r";

// Messages land in messages_ instead of on the screen, and the fixed seed makes the draw at the
// end of a load repeatable. The recorder captures this, so TearDown has to put the previous
// service back before the fixture is destroyed.
class LoaderTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetForTests();
    SetDrawSeed(12345u);
    platform::DialogService recorder;
    recorder.message = [this](const std::string& t) { messages_.push_back(t); };
    previous_ = platform::SetDialogService(recorder);
  }
  void TearDown() override {
    platform::SetDialogService(previous_);
    SetDrawSeed(std::nullopt);
  }
  void Load(const std::string& bytes) {
    platform::TextFile f(bytes);
    LoadTest(f);
  }
  // Loads a file that must fail; returns the error's text.
  std::string LoadError(const std::string& bytes) {
    // Only EInOutError counts as a failed load; an exception of another type leaves this function
    // and fails the test.
    try {
      Load(bytes);
    } catch (const platform::EInOutError& e) {
      return e.what();
    }
    // ADD_FAILURE lets the function go on to its return; the fatal FAIL works only in functions
    // that return void.
    ADD_FAILURE() << "the load did not fail";
    return {};
  }
  std::vector<std::string> messages_;
  platform::DialogService previous_;
};

TEST_F(LoaderTest, ReadsTheFormatsExample) {
  Load(testfiles::Example());
  EXPECT_EQ(IntroText, "Welcome to the test." + CR + "Choose one answer to every question, then press OK." + CR);
  // The limits of the example are 3, 2, 1 and 0, which is 4 - i for positions 1 to 4.
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(Thresholds[i], 4 - i);
  EXPECT_EQ(ThresholdTexts[1], "Excellent");
  EXPECT_EQ(ThresholdTexts[4], "Poor");
  EXPECT_EQ(TimeLimit, 10);
  EXPECT_EQ(AskCount, 3);
  EXPECT_EQ(LoadedCount, 4);
  EXPECT_TRUE(messages_.empty());

  const TQuestion& first = Questions[1];
  EXPECT_EQ(first.Text, "How many sides has a triangle?" + CR);
  EXPECT_EQ(first.AnswerCount, 3);
  EXPECT_EQ(first.Answers[2], "Three" + CR);
  EXPECT_EQ(first.Scores[1], 0);
  EXPECT_EQ(first.Scores[2], 1);
  EXPECT_EQ(first.Scores[3], 0);
  EXPECT_TRUE(first.ImageFile.Empty());
  // The picture line keeps its backslash and gets "image" in front: "\fig1.bmp" becomes
  // "image\fig1.bmp".
  EXPECT_EQ(Questions[3].ImageFile, "image\\fig1.bmp");
  EXPECT_EQ(Questions[4].Answers[2], "50 degrees Celsius" + CR);
  EXPECT_EQ(Questions[5].AnswerCount, 0);
}

TEST_F(LoaderTest, LineEndsAndCtrlZDoNotChangeWhatIsRead) {
  Load(testfiles::Example());
  const std::string reference = Questions[4].Answers[2].Str() + IntroText;
  const std::string crlf = testfiles::Example();
  std::string crOnly;
  for (char c : crlf)
    if (c != '\n') crOnly += c;
  // CR alone as line end, a last line without its CR LF, and text after Ctrl-Z, which ends the
  // file for the reader.
  const std::vector<std::string> variants = {
      crOnly, crlf.substr(0, crlf.size() - 2), crlf + "\x1a" "garbage\r\nmore\r\n"};
  for (const auto& bytes : variants) {
    ResetForTests();
    Load(bytes);
    EXPECT_EQ(LoadedCount, 4);
    EXPECT_EQ(Questions[4].Answers[2].Str() + IntroText, reference);
  }
}

TEST_F(LoaderTest, EmptyIntroductionAndNoGradeLimits) {
  Load(Header("1") + Lines({"Q", ".", "A", ".1"}));
  EXPECT_EQ(IntroText, "Intro" + CR);
  ResetForTests();
  // The first "." closes an introduction without lines, the second a list of grade limits without
  // entries.
  Load(Lines({".", ".", "Time", "5", "Count", "1", "Questions", "Q", ".", "A", ".1"}));
  EXPECT_EQ(IntroText, "");
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(Thresholds[i], 0);
  EXPECT_EQ(TimeLimit, 5);
}

TEST_F(LoaderTest, FileEndingAfterTheGradeLimitsGivesAnEmptyTest) {
  // The end of the file is accepted here, right after the closed grade limits. The counts stay 0,
  // no message appears, and the draw still puts 1 at the first position.
  Load(Lines({"Intro", ".", "Good", "3", "."}));
  EXPECT_EQ(Thresholds[1], 3);
  EXPECT_EQ(TimeLimit, 0);
  EXPECT_EQ(AskCount, 0);
  EXPECT_EQ(LoadedCount, 0);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(Order[1], 1);
}

struct ScoreCase {
  const char* name;
  std::string closing;
  int score;
};

// The marker is the first character of the closing line, and only the character right after it is
// looked at: ",10" gives 1, while ", 1" gives 0 because that character is a blank. The second
// answer shows that text after the digit is ignored.
TEST_F(LoaderTest, ScoreIsTheOneCharacterAfterTheMarker) {
  const std::vector<ScoreCase> cases = {
      {"comma alone scores 0", ",", 0},
      {"comma and a letter scores 0", ",a", 0},
      {"comma followed by 10 scores 1", ",10", 1},
      {"comma and 9 scores 9", ",9", 9},
      {"blank before the digit scores 0", ", 1", 0},
  };
  for (const auto& c : cases) {
    ResetForTests();
    Load(Header() + Lines({"Q", ".", "A", c.closing, "B", ".7 and further text"}));
    EXPECT_EQ(Questions[1].Scores[1], c.score) << c.name;
    EXPECT_EQ(Questions[1].Scores[2], 7) << c.name;
    EXPECT_EQ(Questions[1].AnswerCount, 2) << c.name;
  }
}

// Each section tests only for its own markers: "." in the introduction, "." or "\" in a question,
// "," or "." in an answer. A line that starts with another section's marker is plain text.
TEST_F(LoaderTest, MarkersCountOnlyWhereTheyAreTested) {
  Load(Lines({",intro comma", "\\intro backslash", ".", ".", "T", "1", "C", "1", "Q",
              ",question comma", ".", "\\answer backslash", ".1"}));
  EXPECT_EQ(IntroText, ",intro comma" + CR + "\\intro backslash" + CR);
  EXPECT_EQ(Questions[1].Text, ",question comma" + CR);
  EXPECT_EQ(Questions[1].Answers[1], "\\answer backslash" + CR);
}

TEST_F(LoaderTest, EmptyLinesAreOrdinaryTextLines) {
  // An empty line in the introduction, a question or an answer adds a CR. As the name of a grade
  // it gives an empty text, and the 4 after it is still read as the limit.
  Load(Lines({"", ".", "", "4", ".", "T", "1", "C", "1", "Q", "", "line", ".", "", ".1"}));
  EXPECT_EQ(IntroText, CR);
  EXPECT_EQ(ThresholdTexts[1], "");
  EXPECT_EQ(Thresholds[1], 4);
  EXPECT_EQ(Questions[1].Text, CR + "line" + CR);
  EXPECT_EQ(Questions[1].Answers[1], CR);
}

TEST_F(LoaderTest, QuestionAndAnswerStartingWithTheirMarkers) {
  // The "." closes the question before it has a line, and ".1" does the same to its answer, so
  // both texts are empty without even a CR, yet the score is stored.
  Load(Header() + Lines({".", ".1"}));
  EXPECT_EQ(Questions[1].Text, "");
  EXPECT_TRUE(Questions[1].ImageFile.Empty());
  EXPECT_EQ(Questions[1].Answers[1], "");
  EXPECT_EQ(Questions[1].Scores[1], 1);
}

TEST_F(LoaderTest, TextsAreCutToTheirCapacities) {
  const std::string line100(99, 'x');
  const std::string answer250(250, 'a');
  // Three lines of 99 letters with their CRs make 300 characters, cut to 250. "image\" takes 6 of
  // the 20 characters of a picture name, which leaves 14 for the letters. The answer of 250
  // letters is cut to 200 and so loses its CR.
  Load(Header() + Lines({line100, line100, line100, "\\" + std::string(20, 'p'), answer250, ".1"}));
  EXPECT_EQ(Questions[1].Text.Length(), 250u);
  EXPECT_EQ(Questions[1].Text, (line100 + CR + line100 + CR + line100 + CR).substr(0, 250));
  EXPECT_EQ(Questions[1].ImageFile, "image\\" + std::string(14, 'p'));
  EXPECT_EQ(Questions[1].Answers[1], answer250.substr(0, 200));
}

TEST_F(LoaderTest, PictureNameKeepsBlanksAndMayBeEmpty) {
  Load(Header("2") + Lines({"Q", "\\my pic.bmp ", "A", ".1", "Q2", "\\", "A", ".1"}));
  EXPECT_EQ(Questions[1].ImageFile, "image\\my pic.bmp ");
  EXPECT_EQ(Questions[2].ImageFile, "image\\");
}

// The number asked is kept in one byte and then lowered to the number loaded: 256 becomes 0, 257
// becomes 1, and -1 becomes 255, which the 50 questions of the file bring down to 50.
TEST_F(LoaderTest, AskCountKeepsItsLowEightBits) {
  for (auto [text, expected] : std::vector<std::pair<std::string, int>>{{"256", 0}, {"-1", 255}, {"257", 1}}) {
    ResetForTests();
    std::string bytes = Header(text);
    for (int q = 0; q < 50; ++q) bytes += Lines({"Q", ".", "A", ".1"});
    Load(bytes);
    EXPECT_EQ(AskCount, std::min(expected, 50)) << text;
  }
}

TEST_F(LoaderTest, TrailingBlankLinesEndTheQuestionsQuietly) {
  Load(Header() + Lines({"Q", ".", "A", ".1"}) + "\r\n  \r\n\t\r\n");
  EXPECT_EQ(LoadedCount, 1);
  EXPECT_EQ(AskCount, 1);
}

// Asking 20 of 12 is not an error: one message is shown, AskCount drops to 12, and the draw covers
// questions 1 to 12 once each.
TEST_F(LoaderTest, FewerQuestionsThanAskedShowsTheCountMessageOnce) {
  std::string bytes = Header("20");
  for (int q = 0; q < 12; ++q) bytes += Lines({"Q" + std::to_string(q), ".", "A", ".1"});
  Load(bytes);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "КОЛИЧЕСТВА вопросов не совпадают !!!");
  EXPECT_EQ(AskCount, 12);
  std::set<int> drawn;
  for (int k = 1; k <= 12; ++k) drawn.insert(Order[k]);
  EXPECT_EQ(drawn.size(), 12u);
  EXPECT_EQ(*drawn.begin(), 1);
  EXPECT_EQ(*drawn.rbegin(), 12);
}

TEST_F(LoaderTest, NoQuestionsButSomeAskedGivesMessageAndOrderOne) {
  Load(Header("3"));
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_EQ(AskCount, 0);
  EXPECT_EQ(Order[1], 1);
  EXPECT_EQ(Order[2], 0);
}

// The number follows its text, so "Fair" is already stored when "15abc" fails. What was read
// before stays, but the counts are 0 and the draw is never reached, which leaves Order all zeros.
TEST_F(LoaderTest, InvalidNumberStopsTheLoadAndKeepsWhatWasStored) {
  EXPECT_EQ(LoadError(Lines({"Intro", ".", "Good", "3", "Fair", "15abc", ".", "T", "1", "C", "1",
                             "Q", "Question", ".", "A", ".1"})),
            "Invalid numeric input");
  EXPECT_EQ(IntroText, "Intro" + CR);
  EXPECT_EQ(Thresholds[1], 3);
  EXPECT_EQ(ThresholdTexts[2], "Fair");
  EXPECT_EQ(AskCount, 0);
  EXPECT_EQ(LoadedCount, 0);
  for (int k = 1; k <= 50; ++k) EXPECT_EQ(Order[k], 0);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(LoaderTest, FailedLoadAfterSomeQuestionsLeavesNoneToAsk) {
  // The "," in ",1" announces another answer, so the end of the file after it is an error.
  EXPECT_NE(LoadError(Header("2") + Lines({"Q1", ".", "A", ".1", "Q2", ".", "A", ",1"})), "");
  EXPECT_EQ(Questions[1].Text, "Q1" + CR);  // stored before the failure
  EXPECT_EQ(AskCount, 0);
  EXPECT_EQ(LoadedCount, 0);
  EXPECT_EQ(Order[1], 0);
}

struct BrokenCase {
  const char* name;
  std::string bytes;
  std::string error;
};

TEST_F(LoaderTest, BrokenFilesNameTheLineAndWhatIsMissing) {
  std::string fiftyOne = Header("1");
  for (int q = 0; q < 51; ++q) fiftyOne += Lines({"Q", ".", "A", ".1"});
  std::string nineAnswers = Header("1") + Lines({"Q", "."});
  for (int i = 0; i < 8; ++i) nineAnswers += Lines({"A", ",1"});
  nineAnswers += Lines({"A9", ".1"});
  const std::vector<BrokenCase> cases = {
      {"empty file", "", "Строка 1: файл кончился раньше, чем введение закрыто строкой «.»"},
      {"introduction never closed", Lines({"a", "b"}),
       "Строка 3: файл кончился раньше, чем введение закрыто строкой «.»"},
      {"grade limits never closed", Lines({".", "Good", "3"}),
       "Строка 4: файл кончился раньше, чем пороги оценок закрыты строкой «.»"},
      {"question text never closed", Header() + Lines({"Q"}),
       "Строка 10: файл кончился раньше, чем текст вопроса 1 закрыт строкой «.» или «\\»"},
      {"answer never closed", Header() + Lines({"Q", ".", "A"}),
       "Строка 12: файл кончился раньше, чем ответ 1 вопроса 1 закрыт строкой «,» или «.»"},
      {"last answer announced by a comma", Header() + Lines({"Q", ".", "A", ",1"}),
       "Строка 13: файл кончился раньше, чем ответ 2 вопроса 1 закрыт строкой «,» или «.»"},
      {"fifth grade limit", Lines({".", "a", "1", "b", "2", "c", "3", "d", "4", "e", "5", "."}),
       "Строка 10: порогов оценок больше 4"},
      {"51st question", fiftyOne, "Строка 209: вопросов больше 50"},
      {"ninth answer", nineAnswers, "Строка 27: у вопроса 1 больше 8 ответов"},
      {"lf only file", "Intro\n.\n.\nT\n1\n",
       "Строка 1: файл кончился раньше, чем введение закрыто строкой «.». Строки в файле "
       "разделены только символами LF: сохраните его с концами строк CR LF"},
  };
  for (const auto& c : cases) {
    ResetForTests();
    EXPECT_EQ(LoadError(c.bytes), c.error) << c.name;
    EXPECT_EQ(AskCount, 0) << c.name;
    EXPECT_EQ(LoadedCount, 0) << c.name;
  }
}

TEST_F(LoaderTest, ReportsTextsCutToCapacity) {
  platform::TextFile f(Header() + Lines({std::string(260, 'q'), "\\averyveryverylongname.jpeg",
                                          std::string(201, 'a'), ",1", "short", ".0"}));
  LoadReport report;
  LoadTest(f, &report);
  // The cuts are reported in the order of reading. The second answer fits and adds none.
  ASSERT_EQ(report.cuts.size(), 3u);
  EXPECT_EQ(report.cuts[0].kind, LoadCut::QuestionText);
  EXPECT_EQ(report.cuts[1].kind, LoadCut::PictureName);
  // The report keeps the whole name, while the question itself holds only the first 20 characters.
  EXPECT_EQ(report.cuts[1].full, "image\\averyveryverylongname.jpeg");
  EXPECT_EQ(report.cuts[2].kind, LoadCut::AnswerText);
  EXPECT_EQ(report.cuts[2].answer, 1);
}

}  // namespace
