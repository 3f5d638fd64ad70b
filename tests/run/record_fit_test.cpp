// An interrupted attempt taken up again against the question bank loaded now:
// whatever a record says that the test itself can tell, the test decides, and
// a record that is not of this test is not offered.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "records/file_name.h"
#include "records/keeping/continuation.h"
#include "run/record.h"
#include "run/state.h"
#include "testdata/bank.h"

namespace test_::testing {
namespace {

// Judges interrupted attempts against a small question bank and checks what a run taken up from
// them, or a time-out ending, comes to. The bank lives in globals that SetUp fills and TearDown
// resets. Genuine gives a record that fits this bank, a test spoils one thing in it, and Judge
// returns the verdict. For records still offered, RunFromRecord then sets the run's globals, which
// must follow the bank and not the record's claims.
const std::string kTest(64, 'f');

// Answers are numbered from 1, as the records number them. Slots past the last answer are not
// cleared here, so this relies on the reset in SetUp.
void AddQuestion(int q, const std::string& text,
                 std::initializer_list<std::pair<std::string, std::uint8_t>> answers) {
  Questions[q].Text = text;
  int i = 0;
  for (const auto& [answer, score] : answers) {
    ++i;
    Questions[q].Answers[i] = answer;
    Questions[q].Scores[i] = score;
  }
  Questions[q].AnswerCount = static_cast<std::uint8_t>(i);
}

class RecordFit : public ::testing::Test {
 protected:
  // Three questions, twenty minutes; a total of 3 is a 5, 2 a 4, 1 a 3.
  void SetUp() override {
    ResetForTests();
    TimeLimit = 20;
    Thresholds[1] = 3;
    Thresholds[2] = 2;
    Thresholds[3] = 1;
    // Step 1 gives "Grade 5" and step 4 "Grade 2", so a grade's text shows which threshold was
    // met.
    for (int step = 1; step <= 4; ++step)
      ThresholdTexts[step] = "Grade " + std::to_string(6 - step);
    // The bank's texts end in a carriage return and the record's do not. The genuine record is
    // still offered, so the comparison has to allow for that.
    AddQuestion(1, "First\r", {{"one\r", 1}, {"two\r", 0}, {"three\r", 0}});
    AddQuestion(2, "Second\r", {{"one\r", 1}, {"two\r", 0}});
    AddQuestion(3, "Third\r", {{"one\r", 0}, {"two\r", 1}});
    LoadedCount = AskCount = 3;
  }
  void TearDown() override { ResetForTests(); }

  // Drawn 3, 1, 2: Third answered right, First wrong, Second on screen; five
  // of twenty minutes used. One right: a 3.
  static records::Record Genuine() {
    records::Record r;
    r.id = "0badcafe";
    r.station = "st-01";
    r.account = "student";
    // The same value that Judge presents as the test loaded now.
    r.testSha256 = kTest;
    r.testPath = "/srv/tests/Физика/Test.tst";
    r.askCount = r.asked = r.loadedCount = 3;
    r.timeLimit = 20;
    r.surname = "Петров";
    r.group = "7А";
    r.started = "2026-12-15T09:41:07+03:00";
    r.updated = "2026-12-15T09:46:07+03:00";
    r.answered = 2;
    r.right = 1;
    r.wrong = 1;
    // Agrees with the other figures: 20 minutes are 1200 seconds, and 300 used leave 900.
    r.timeLeft = "15:00";
    r.questions = {
        {1, 3, "Third", 2, "two", 1}, {2, 1, "First", 2, "two", 0}, {3, 2, "Second", 0, "", 0}};
    // Bank numbers in the order drawn. They must match the second figure of each question above,
    // or the record counts as unusable.
    r.order = {3, 1, 2};
    r.onScreen = 3;
    r.secondsUsed = 300;
    r.version = 7;
    return r;
  }

  static records::Verdict Judge(const records::Record& r) {
    // The path is taken from the record itself, so it never causes a refusal here. The station
    // differs from the record's, which alone does not stop an offer.
    const records::Here here{kTest,    r.testPath,  "st-02",   "student",
                    AskCount, LoadedCount, TimeLimit, UnfitReason};
    return records::JudgeRecords({{r, records::OwnFileName(r), records::FoundRecord::Spool, 0}}, here).at(0);
  }
};

TEST_F(RecordFit, PlantedRecordsChangeNoResultOrAreNotOffered) {
  struct Case {
    const char* name;
    // Changes a fresh genuine record, so each case differs from it only by what is planted.
    std::function<void(records::Record&)> plant;
    records::Verdict verdict;
  };
  const auto text = [](std::size_t n) { return std::string(n, 'x'); };
  const Case cases[] = {
      {"the genuine record", [](auto&) {}, records::Verdict::Offered},
      {"right and wrong forged",
       [](auto& r) {
         r.right = 1000000;
         r.wrong = -999997;
       },
       records::Verdict::Offered},
      {"a grade forged", [](auto& r) { r.grade = 5, r.gradeText = "Отлично"; }, records::Verdict::Offered},
      {"the score of a wrong answer forged", [](auto& r) { r.questions[1].score = 1; },
       records::Verdict::Offered},
      {"a longer time limit forged, the test's own used up",
       [](auto& r) {
         r.timeLimit = 600;
         // 1250 seconds are past the bank's 1200 but far inside the 600 minutes claimed, so the
         // verdict shows which limit is used.
         r.secondsUsed = 1250;
       },
       records::Verdict::TimedOut},
      {"a shorter time limit forged", [](auto& r) { r.timeLimit = 1; }, records::Verdict::Offered},
      {"the time left forged", [](auto& r) { r.timeLeft = "599:00"; }, records::Verdict::Offered},
      {"extra minutes the grants do not add up to", [](auto& r) { r.extraMinutes = 500; },
       records::Verdict::Unusable},
      {"an answered question of another draw", [](auto& r) { r.questions[0].number = 2; },
       records::Verdict::Unusable},
      {"a draw beyond the questions loaded",
       [](auto& r) {
         // The two answered questions still match the draw; only the one on screen points past the
         // three loaded.
         r.order = {3, 1, 4};
       },
       records::Verdict::Unusable},
      {"more questions asked than the test asks", [](auto& r) { r.asked = 4; }, records::Verdict::Unfit},
      {"another number of questions loaded", [](auto& r) { r.loadedCount = 50; }, records::Verdict::Unfit},
      {"more answers than questions on screen", [](auto& r) { r.answered = 3; }, records::Verdict::Unusable},
      {"a question listed past the one on screen",
       [](auto& r) {
         r.questions.push_back({4, 2, "Second", 0, "", 0});
       },
       records::Verdict::Unfit},
      {"an answer beyond the question's answers",
       [](auto& r) {
         // This question has two answers, so number 3 names none of them.
         r.questions[0].answer = 3;
         r.questions[0].answerText = "";
       },
       records::Verdict::Unfit},
      {"an answer beyond any question's", [](auto& r) { r.questions[0].answer = 9; },
       records::Verdict::Unfit},
      {"an answer below none", [](auto& r) { r.questions[0].answer = -1; }, records::Verdict::Unfit},
      {"an answer whose text is not the test's", [](auto& r) { r.questions[0].answerText = "one"; },
       records::Verdict::Unfit},
      {"an answer text where none was chosen",
       [](auto& r) {
         r.questions[1].answer = 0;
         r.questions[1].answerText = "two";
       },
       records::Verdict::Unfit},
      {"a question whose text is not the test's",
       [](auto& r) { r.questions[0].text = "Другой вопрос"; }, records::Verdict::Unfit},
      {"the question on screen not the test's", [](auto& r) { r.questions[2].text = "Second?"; },
       records::Verdict::Unfit},
      {"a surname of a megabyte", [&](auto& r) { r.surname = text(1 << 20); }, records::Verdict::Unusable},
      {"a group longer than the registration takes", [&](auto& r) { r.group = text(256); },
       records::Verdict::Unusable},
      {"a surname as long as the registration takes",
       [&](auto& r) { r.surname = std::string(255 * 2, '\xd0'); }, records::Verdict::Unusable},
      {"a station name of a megabyte in a continuation",
       [&](auto& r) {
         r.resumes = {{"2026-12-15T10:00:00+03:00", text(1 << 20), 300}};
       },
       records::Verdict::Unusable},
  };
  for (const Case& c : cases) {
    records::Record r = Genuine();
    c.plant(r);
    EXPECT_EQ(Judge(r), c.verdict) << c.name;
    if (c.verdict != records::Verdict::Offered) continue;
    // The globals are not reset between cases, so each run has to overwrite what the one before
    // left.
    RunFromRecord(r);
    // Third was answered right for 1 and First wrong for 0, whatever score the record gives.
    EXPECT_EQ(Total, 1) << c.name << ": scored against the bank";
    EXPECT_EQ(Pos, 4) << c.name;
    EXPECT_EQ(records::SecondsLeftOf(r, TimeLimit), 900) << c.name << ": the dialog's figure";
    // The dialog and the run work out the time left separately; both must come to 1200 less 300.
    EXPECT_EQ(RemainMin * 60 + RemainSec, 900) << c.name << ": the run's figure";
  }
}

TEST_F(RecordFit, RegistrationAtItsLongestIsOffered) {
  records::Record r = Genuine();
  r.surname = r.group = "";
  // 255 letters of two bytes make 510 bytes and pass, so the limit counts characters and not
  // bytes.
  for (int i = 0; i < 255; ++i) r.surname += "Ж";
  r.group = std::string(255, '7');
  EXPECT_EQ(Judge(r), records::Verdict::Offered);
}

// The time ran out while the station was down: ended as the running program
// ends a time-out, with the bank's scores, whatever the record claimed.
TEST_F(RecordFit, TimeOutWhileDownIsScoredAndGradedByTheBank) {
  records::Record r = Genuine();
  r.secondsUsed = 1250;
  r.timeLimit = 600;
  r.right = 3;
  r.wrong = -1;
  r.grade = 5;
  r.gradeText = "Отлично";
  r.questions[1].score = 1;
  ASSERT_EQ(Judge(r), records::Verdict::TimedOut);
  // Changes the record in place, so the claims planted above must be gone afterwards.
  EndTimedOut(r, "2026-12-15T11:00:00+03:00");
  EXPECT_EQ(r.endedBy, "timeout");
  EXPECT_EQ(r.answered, 3) << "the question on screen counts, unanswered";
  EXPECT_EQ(r.right, 1);
  // First was answered wrong and Second not at all; with the one right answer that makes the three
  // counted.
  EXPECT_EQ(r.wrong, 2);
  // A total of 1 reaches the third threshold and no higher one.
  EXPECT_EQ(r.grade, 3);
  EXPECT_EQ(r.gradeText, "Grade 3");
  EXPECT_EQ(r.questions[1].score, 0);
  EXPECT_EQ(r.timeLimit, 20);
  // Held to the bank's 20 minutes, not the 1250 seconds recorded.
  EXPECT_EQ(r.secondsUsed, 1200);
}

TEST_F(RecordFit, AReasonForEveryRecordThatDoesNotFit) {
  records::Record r = Genuine();
  EXPECT_EQ(UnfitReason(r), std::nullopt);
  r.questions[0].answerText = "one";
  // The number is the position in the attempt: this question is the bank's third but was asked
  // first.
  EXPECT_EQ(UnfitReason(r), "вопрос 1: ответ не совпадает с тестом");
  r = Genuine();
  r.questions[1].text = "Другой";
  EXPECT_EQ(UnfitReason(r), "вопрос 2 не совпадает с тестом");
}

TEST_F(RecordFit, TextsShownAreCutToSixtyCharacters) {
  std::string sixty;
  for (int i = 0; i < 60; ++i) sixty += "Ж";
  EXPECT_EQ(records::ShownText(sixty), sixty);
  const std::string cut = records::ShownText(sixty + "Ж");
  // 59 letters of two bytes and the ellipsis make sixty characters again, and no letter is split.
  EXPECT_EQ(cut, sixty.substr(0, 59 * 2) + "…");
  EXPECT_EQ(records::ShownText(std::string(1 << 20, 'x')).size(), 59 + std::string("…").size());
}

}  // namespace
}  // namespace test_::testing
