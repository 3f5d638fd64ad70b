// The presses while the questions run: Start, answer, last, and how they score.
#include <gtest/gtest.h>

#include <QTest>
#include <vector>

#include "platform/runtime/errors.h"
#include "platform/widgets/widget_support.h"
#include "platform/runtime/textfile.h"
#include "run_fixture.h"
#include "testdata/loader.h"

namespace test_::testing {
namespace {

class TestingPress : public RunTest {};

// Each row goes on from the state the row before it left, so rows can't be moved or dropped alone.
TEST_F(TestingPress, AWholeRunStepByStep) {
  struct Step {
    const char* name;
    std::vector<int> choices;  // answer buttons checked, in order
    bool press;                // then Button1 pressed
    std::int32_t pos, total, selected;
    bool answered, finished;
    int stage;
    const char* caption;
    bool button1Enabled;
  };
  // Pos runs one ahead of the question on screen: 2 while question 1 shows, and 5, that is
  // AskCount + 2, at the end. Total follows the bank: answer 3 of the first question adds 2,
  // answer 2 of the second adds 0, answer 2 of the third adds 1, which makes 3. Answered is
  // already true on the intro screen, where Start can be pressed without a choice.
  const Step steps[] = {
      {"intro screen", {}, false, 1, 0, 0, true, false, rsTesting, "Орвелинск, 2000", true},
      {"Start shows position 1 and scores nothing", {}, true, 2, 0, 0, false, false, rsTesting, "Вопрос  1 из 3",
       false},
      {"choosing enables the press", {3}, false, 2, 0, 3, true, false, rsTesting, "Вопрос  1 из 3", true},
      {"answer press scores position 1 with its full score", {}, true, 3, 2, 0, false, false, rsTesting,
       "Вопрос  2 из 3", false},
      {"the last choice counts", {1, 2}, false, 3, 2, 2, true, false, rsTesting, "Вопрос  2 из 3", true},
      {"a score of 0 adds nothing", {}, true, 4, 2, 0, false, false, rsTesting, "Вопрос  3 из 3", false},
      {"choice on the last question", {2}, false, 4, 2, 2, true, false, rsTesting, "Вопрос  3 из 3", true},
      {"last press scores and ends the test", {}, true, 5, 3, 2, false, true, rsResults, "Конец тестирования",
       true},
  };
  Login();
  for (const Step& s : steps) {
    // Choices come before the press, so a row with both would score its last choice.
    for (int k : s.choices) Choose(k);
    if (s.press) Press();
    EXPECT_EQ(Pos, s.pos) << s.name;
    EXPECT_EQ(Total, s.total) << s.name;
    EXPECT_EQ(Selected, s.selected) << s.name;
    EXPECT_EQ(Answered, s.answered) << s.name;
    EXPECT_EQ(Finished, s.finished) << s.name;
    EXPECT_EQ(form().Button1->Tag, s.stage) << s.name;
    EXPECT_EQ(form().Caption(), s.caption) << s.name;
    EXPECT_EQ(form().Button1->Enabled(), s.button1Enabled) << s.name;
  }
}

TEST_F(TestingPress, FeedbackNamesOnlyAScoreOfOneRight) {
  struct Case {
    const char* name;
    int answer;  // of the first question
    const char* feedback;
    std::int32_t total;
  } cases[] = {
      {"score 1 is right", 1, "Верно", 1},
      {"score 0 is wrong", 2, "Неверно", 0},
      {"score 2 is wrong but adds 2", 3, "Неверно", 2},
  };
  // The first question four times over, so that every row scores it.
  AskCount = 4;
  // Four questions for three rows: the third press still leads to another question. With three it
  // would end the test, and Label1 would show the password prompt in place of the feedback.
  for (int k = 1; k <= 4; ++k) Order[k] = 1;
  Start();
  std::int32_t before = 0;
  for (const auto& c : cases) {
    Choose(c.answer);
    // Feedback from the row before must be gone as soon as an answer is chosen, before the press.
    EXPECT_FALSE(form().Label1->Visible()) << c.name;
    Press();
    EXPECT_EQ(form().Label1->Caption(), c.feedback) << c.name;
    EXPECT_TRUE(form().Label1->Visible()) << c.name;
    // Compares the gain of this press alone, since Total keeps adding up: 1, then 1, then 3.
    EXPECT_EQ(Total - before, c.total) << c.name;
    // The clock stands at now * 1000 + 500 ms, so this holds only if the half second is dropped
    // and not rounded up.
    EXPECT_EQ(AnswerTime, now) << c.name;
    before = Total;
  }
}

TEST_F(TestingPress, EndOfTestScreen) {
  Start();
  for (int k = 1; k <= 3; ++k) {
    Choose(1);
    Press();
  }
  // The last answer gets no feedback here, because the same label now asks for the password.
  EXPECT_EQ(form().Label1->Caption(), "Введите пароль ");
  EXPECT_TRUE(form().Label1->Visible());
  EXPECT_EQ(form().Button1->Caption(), "The end");
  EXPECT_TRUE(form().Edit1->Visible());
  // The field has to come back empty, ready for the operator's second entry.
  EXPECT_EQ(form().Edit1->Text(), "");
  EXPECT_FALSE(form().Label2->Visible());
  EXPECT_TRUE(PasswordEntry.empty());
}

TEST_F(TestingPress, NoQuestionsToAskStartLeadsToTheResults) {
  AskCount = 0;
  Login();
  Press();
  EXPECT_EQ(form().Button1->Tag, rsResults);
  // The same AskCount + 2 as at the end of a full run, here 0 + 2.
  EXPECT_EQ(Pos, 2);
  EXPECT_EQ(Total, 0);
  EXPECT_FALSE(AnswerButtons[1]->Visible());
  // No answer was given, so none may be judged.
  EXPECT_FALSE(form().Label1->Caption() == "Неверно");
}

TEST_F(TestingPress, OneQuestionToAskEndsAtTheNextPress) {
  AskCount = 1;
  Start();
  EXPECT_EQ(form().Caption(), "Вопрос  1 из 1");
  EXPECT_TRUE(AnswerButtons[3]->Visible());
  Choose(3);
  Press();
  EXPECT_EQ(form().Button1->Tag, rsResults);
  // Only the one question counts: its answer 3 scores 2, though the bank still holds three
  // questions.
  EXPECT_EQ(Total, 2);
  EXPECT_EQ(Pos, 3);
}

TEST_F(TestingPress, FailedLoadLeavesNothingToAskAndStartEndsTheTest) {
  // Without this the three questions of FillBank would still be in the bank and could be asked.
  ResetBank();
  // "3x" is not a number and stops the load before the Ask section, so the 2 there is not reached.
  platform::TextFile broken(std::string("Intro\r\n.\r\nExcellent\r\n3x\r\n.\r\nTime\r\n10\r\nAsk\r\n2\r\n"));
  EXPECT_THROW(LoadTest(broken), platform::EInOutError);
  EXPECT_EQ(AskCount, 0);
  Login();
  Press();
  EXPECT_EQ(form().Button1->Tag, rsResults);
  EXPECT_EQ(Pos, 2);
  // The run goes through to the results without an error box.
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(TestingPress, ShowingAQuestionClearsTheChoice) {
  Start();
  Choose(1);
  EXPECT_EQ(Selected, 1);
  Press();
  EXPECT_EQ(Selected, 0);
  EXPECT_FALSE(AnswerButtons[1]->Checked());
  // The mark moves to button 9, which no answer can belong to, as Answers[9] is out of range. No
  // answer on screen then looks chosen.
  EXPECT_TRUE(AnswerButtons[9]->Checked());
}

TEST_F(TestingPress, ArrowKeysChooseAnAnswerAsAClickDoes) {
  Start();  // the first question, three answers
  ASSERT_FALSE(form().Button1->Enabled());
  // Each step starts from the button the step before chose: 1, 2, 3, 1, 3, 2. Going round happens
  // at answer 3, the last one shown, and not at the last button that exists.
  struct Step {
    const char* name;
    int from;
    Qt::Key key;
    int chosen;
  } steps[] = {
      {"down from the first", 1, Qt::Key_Down, 2},
      {"right is down", 2, Qt::Key_Right, 3},
      {"past the last answer shown goes round", 3, Qt::Key_Down, 1},
      {"up before the first goes round", 1, Qt::Key_Up, 3},
      {"left is up", 3, Qt::Key_Left, 2},
  };
  for (const Step& s : steps) {
    // Shown by hand, so that each step proves anew that a choice by key hides the feedback.
    form().Label1->Show();
    QTest::keyClick(platform::WidgetOf(AnswerButtons[s.from]), s.key);
    EXPECT_TRUE(AnswerButtons[s.chosen]->Checked()) << s.name;
    EXPECT_EQ(Selected, s.chosen) << s.name;
    EXPECT_TRUE(Answered) << s.name;
    EXPECT_TRUE(form().Button1->Enabled()) << s.name;
    EXPECT_FALSE(form().Label1->Visible()) << s.name;
  }
  Press();
  EXPECT_EQ(Total, 0);  // answer 2 of the first question scores 0
  EXPECT_EQ(Pos, 3);
}

TEST_F(TestingPress, ChoosingTheSameAnswerAgainChangesNothing) {
  Start();
  Choose(2);
  Press();
  ASSERT_TRUE(form().Label1->Visible());
  Choose(1);
  EXPECT_FALSE(form().Label1->Visible());
  // Brought back by hand: if the second Choose(1) ran the click handling, it would hide the label
  // again.
  form().Label1->Show();
  Choose(1);  // already checked: no click
  EXPECT_TRUE(form().Label1->Visible());
  EXPECT_EQ(Selected, 1);
}

}  // namespace
}  // namespace test_::testing
