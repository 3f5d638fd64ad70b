// Continuing an interrupted attempt after the operator's password, and extra
// time during a test, on the real window with the dialogs answered by the test.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include <QTest>
#include <QWidget>

#include "platform/runtime/dialogs.h"
#include "platform/runtime/share_copy.h"
#include "platform/runtime/spool_writer.h"
#include "platform/runtime/station.h"
#include "platform/widgets/widget_support.h"
#include "records/record_json.h"
#include "run/record.h"
#include "run/record_keeping.h"
#include "run/results_text.h"
#include "run_fixture.h"
#include "tests/support/root_only_folder.h"

namespace test_::testing {
namespace {

namespace fs = std::filesystem;

// As long as a SHA-256 digest in hex. The fixture gives it to the loaded test and to the record
// alike, because a record whose digest differs is not offered.
const std::string kTest(64, 'c');
// Start time, station, surname, group and id, as in Interrupted(). Put() writes under this name
// and Kept() reads it back, so a continued attempt has to go on in the same file.
constexpr const char* kFileName = "2026-12-15_09-41-07_st-01_Петров_7А_0badcafe.json";

// Puts an interrupted attempt's record in the spool, answers the operator's dialogs from
// choiceAnswer and grantAnswers, and reads the record back. The dialogs shown are kept in
// shownChoices and shownGrants. Set the answers before the press that opens a dialog.
class Resume : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    if (!testfiles::MayMakeRootOnlyFiles()) GTEST_SKIP() << testfiles::kNeedsRoot;
    settingsFolder.emplace();
    TestSha256 = kTest;
    const fs::path file = settingsFolder->Path() / "Kvarel.ini";
    std::ofstream(file) << "[General]\nResultsSpool=" << spool.string() << "\n";
    fs::permissions(file, fs::perms(0644));
    ReadResultsSettings(file);
    // Every choice dialog is answered by the test.
    platform::DialogService service = platform::SetDialogService({});
    service.choice = [this](const platform::ChoiceDialog& dialog) {
      shownChoices.push_back(dialog);
      return choiceAnswer;
    };
    // Each grant dialog takes the next answer; when none is left it is cancelled.
    service.grant = [this](const platform::GrantDialog& dialog) {
      shownGrants.push_back(dialog);
      // -1 marks a dialog opened without a wait, to tell it from one whose wait has no seconds
      // left, which is 0.
      shownWaits.push_back(dialog.wait ? dialog.wait->SecondsLeft(platform::MillisecondsOfDay()) : -1);
      // Runs before an answer is taken, so the test can end behind the open dialog before the
      // password is judged.
      if (whileGrantOpen) whileGrantOpen();
      if (grantAnswers.empty()) return platform::GrantAnswer{};
      const platform::GrantAnswer answer = grantAnswers.front();
      grantAnswers.pop_front();
      return answer;
    };
    platform::SetDialogService(service);
  }
  void TearDown() override {
    platform::WaitForWrites(std::chrono::seconds(10));
    ResetRecordForTests();
    RunTest::TearDown();
  }

  // The second of the three questions was on screen, the first answered with
  // its first answer (score 1), five of twenty minutes used.
  records::Record Interrupted() const {
    records::Record r;
    r.id = "0badcafe";
    r.station = "st-01";
    r.account = platform::LoginName();
    r.testSha256 = kTest;
    r.testPath = TestPath();
    r.askCount = r.asked = r.loadedCount = 3;
    r.timeLimit = 20;
    r.surname = "Петров";
    r.group = "7А";
    r.started = "2026-12-15T09:41:07+03:00";
    r.updated = "2026-12-15T09:46:07+03:00";
    r.answered = r.right = r.points = 1;
    r.rightAnswers = 1;
    r.wrong = 0;
    // The limit of 20 minutes less the 300 seconds in secondsUsed.
    r.timeLeft = "15:00";
    // In the order asked, which follows r.order: position 1 is question 3 with answer 2 given,
    // worth 1; position 2 is question 1, on screen, where answer 0 and score 0 mean nothing given
    // yet.
    r.questions = {{1, 3, "Third", 2, "two", 1}, {2, 1, "First", 0, "", 0}};
    r.order = {3, 1, 2};
    r.onScreen = 2;
    r.secondsUsed = 300;
    r.version = 7;
    return r;
  }

  void Put(const records::Record& record) {
    fs::create_directories(spool);
    // Left to the owner alone, since a spool that other accounts may write to is refused for
    // keeping records.
    fs::permissions(spool, fs::perms::owner_all, fs::perm_options::replace);
    std::ofstream(spool / kFileName) << records::RecordJson(record);
  }
  records::Record Kept() {
    // The writer works in the background, so the file is read only once it has finished. An
    // unreadable record gives an empty one, and the caller's checks fail instead of crashing on a
    // missing value.
    EXPECT_TRUE(platform::WaitForWrites(std::chrono::seconds(10)).finished);
    std::ifstream in(spool / kFileName, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    const std::optional<records::Record> record = records::ReadRecord(bytes, error);
    EXPECT_TRUE(record) << error;
    return record.value_or(records::Record{});
  }

  std::optional<testfiles::RootOnlyFolder> settingsFolder;
  const fs::path spool = workDir.Path() / "spool";
  std::vector<platform::ChoiceDialog> shownChoices;
  std::vector<platform::GrantDialog> shownGrants;
  platform::ChoiceAnswer choiceAnswer;
  std::vector<int> shownWaits;  // seconds the wait had as each grant dialog opened
  std::deque<platform::GrantAnswer> grantAnswers;
  std::function<void()> whileGrantOpen;  // as the idle handler runs behind the dialog
};

TEST_F(Resume, ContinuesWithTheSameQuestionAndTheTimeItHad) {
  Put(Interrupted());
  // The station was down for hours: that is not the student's time.
  now = 15 * 3600;
  // Row 0 of the dialog is chosen, with no extra minutes.
  choiceAnswer = {platform::ChoiceAnswer::Chosen, 0, 0};
  Type("jw");
  Press();
  ASSERT_EQ(shownChoices.size(), 1u);
  EXPECT_EQ(shownChoices[0].title, "Прерванная попытка");
  EXPECT_EQ(
      shownChoices[0].rows,
      (std::vector<std::vector<std::string>>{{"st-01", "Петров", "7А", "2026-12-15 09:41",
                                              "вопрос 2 из 3", "15:00", "молчит меньше минуты"}}));
  EXPECT_EQ(shownChoices[0].selected, 0) << "the station's own attempt";
  EXPECT_TRUE(dialogs.inputPrompts.empty()) << "no registration";
  EXPECT_EQ(form().Button1->Tag, rsTesting);
  EXPECT_EQ(form().Caption(), "Вопрос  2 из 3");
  EXPECT_EQ(form().Label5->Caption(), "First\r");
  for (int k = 1; k <= 8; ++k) EXPECT_FALSE(AnswerButtons[k]->Checked()) << k;
  EXPECT_FALSE(form().Button1->Enabled());
  EXPECT_FALSE(form().Edit1->Visible() || form().BitBtn1->Visible() || form().Label6->Visible());
  EXPECT_EQ(form().Label2->Caption(), "До конца теста 15 00");
  EXPECT_EQ(Surname, "Петров");
  EXPECT_EQ(Total, 1);

  // The countdown goes on from the moment of continuing: a pass at the same second leaves 15 00,
  // and one second more makes 14:59.
  Idle();
  EXPECT_EQ(form().Label2->Caption(), "До конца теста 15 00");
  now += 1;
  Idle();
  EXPECT_EQ(form().Label2->Caption(), "До конца теста 14:59");

  records::Record kept = Kept();
  EXPECT_EQ(kept.id, "0badcafe");
  ASSERT_EQ(kept.resumes.size(), 1u);
  EXPECT_EQ(kept.resumes[0].station, platform::HostName());
  // The test time already used when the attempt was taken up, not the time of day.
  EXPECT_EQ(kept.resumes[0].secondsUsed, 300);
  EXPECT_GT(kept.version, 7);

  Choose(1);  // "one" of First scores 1
  Press();
  EXPECT_EQ(form().Label5->Caption(), "Second\r");
  Choose(2);
  Press();
  ASSERT_EQ(form().Button1->Tag, rsResults);
  // The hours the station was off are not the student's: the results count
  // the test time only.
  EXPECT_NE(form().Label6->Caption().find("До конца теста осталось 14 : 59"), std::string::npos)
      << form().Label6->Caption();
  kept = Kept();
  // 300 seconds from the record and the one second let pass above; right is 1 for Third, 1 for
  // First and 0 for Second.
  EXPECT_EQ(kept.secondsUsed, 301);
  EXPECT_TRUE(kept.finished);
  EXPECT_EQ(kept.endedBy, "answers");
  EXPECT_EQ(kept.answered, 3);
  EXPECT_EQ(kept.right, 2);
  EXPECT_EQ(kept.order, (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(kept.resumes.size(), 1u);
  EXPECT_EQ(std::distance(fs::directory_iterator(spool), fs::directory_iterator()), 2)
      << "one record, and the spool's clock file";
}

// A shuffled attempt goes on with the answers where the student saw them.
TEST_F(Resume, ShuffledAnswersComeBackInTheOrderOfTheRecord) {
  records::Record interrupted = Interrupted();
  // One order per position, not per question number: position 2 is First with its three answers,
  // so {3, 1, 2} stands second and shows three, one, two.
  interrupted.answerOrders = {{2, 1}, {3, 1, 2}, {2, 1}};
  // The answer given to Third was 2, and {2, 1} has it in slot 1.
  interrupted.questions[0].shown = 1;
  Put(interrupted);
  choiceAnswer = {platform::ChoiceAnswer::Chosen, 0, 0};
  Type("jw");
  Press();
  ASSERT_EQ(form().Caption(), "Вопрос  2 из 3");
  EXPECT_EQ(AnswerLabels[1]->Caption(), "three\r");
  EXPECT_EQ(AnswerLabels[2]->Caption(), "one\r");
  EXPECT_EQ(AnswerLabels[3]->Caption(), "two\r");
  Choose(2);  // "one" of First, worth 1
  Press();
  EXPECT_EQ(AnswerLabels[1]->Caption(), "two\r");
  Choose(1);  // "two" of Second, worth 0
  Press();
  ASSERT_EQ(form().Button1->Tag, rsResults);
  const records::Record kept = Kept();
  EXPECT_EQ(kept.answerOrders, interrupted.answerOrders);
  ASSERT_EQ(kept.questions.size(), 3u);
  // Slot 2 of {3, 1, 2} is answer 1, and slot 1 of {2, 1} is answer 2: the record keeps both the
  // file's number and the slot.
  EXPECT_EQ(kept.questions[1].answer, 1);
  EXPECT_EQ(kept.questions[1].shown, 2);
  EXPECT_EQ(kept.questions[2].answer, 2);
  EXPECT_EQ(kept.questions[2].shown, 1);
  EXPECT_EQ(kept.right, 2);
}

// An order that is not one of the question's answers cannot be shown again.
TEST_F(Resume, AnAnswerOrderThatIsNotTheQuestionsIsNotOffered) {
  records::Record interrupted = Interrupted();
  // Answer 1 stands twice and answer 2 is missing. The second case below gives two orders for
  // three questions, and the third shows that a full set passes.
  interrupted.answerOrders = {{2, 1}, {3, 1, 1}, {2, 1}};
  EXPECT_EQ(UnfitReason(interrupted), "в ней не тот порядок ответов");
  interrupted.answerOrders = {{2, 1}, {3, 1, 2}};
  EXPECT_EQ(UnfitReason(interrupted), "в ней не тот порядок ответов");
  interrupted.answerOrders = {{2, 1}, {3, 1, 2}, {2, 1}};
  EXPECT_EQ(UnfitReason(interrupted), std::nullopt);
}

TEST_F(Resume, ExtraMinutesGrantedInTheDialogCountAtOnce) {
  Put(Interrupted());
  // The third value is the minutes granted: 15 left and 10 more show 25.
  choiceAnswer = {platform::ChoiceAnswer::Chosen, 0, 10};
  Type("jw");
  Press();
  EXPECT_EQ(form().Label2->Caption(), "До конца теста 25 00");
  const records::Record kept = Kept();
  EXPECT_EQ(kept.extraMinutes, 10);
  ASSERT_EQ(kept.extraTime.size(), 1u);
  EXPECT_EQ(kept.extraTime[0].minutes, 10);
}

TEST_F(Resume, NewAttemptEndsTheOfferedOnesAndRegistersAsAlways) {
  Put(Interrupted());
  choiceAnswer = {platform::ChoiceAnswer::Other, 0, 0};
  dialogs.inputAnswers = {"Сидоров", "8Б"};
  Type("jw");
  Press();
  ASSERT_EQ(shownChoices.size(), 1u);
  EXPECT_EQ(shownChoices[0].note, "«Новая попытка» завершит попытку этой станции: Петров (7А).");
  EXPECT_EQ(dialogs.inputPrompts, (std::vector<std::string>{"Введите фамилию", "Введите номер группы"}));
  EXPECT_EQ(form().Button1->Caption(), "Start");
  const records::Record ended = Kept();
  EXPECT_TRUE(ended.finished);
  EXPECT_EQ(ended.endedBy, "operator");
  // One write ended it: version 7 of the record became 8.
  EXPECT_EQ(ended.version, 8);
}

TEST_F(Resume, ClosingTheDialogReturnsToTheWelcomeScreen) {
  Put(Interrupted());
  // A default answer stands for the dialog closed without a choice.
  choiceAnswer = {};
  Type("jw");
  Press();
  EXPECT_EQ(form().Button1->Tag, rsWelcome);
  EXPECT_TRUE(form().Edit1->Visible() && form().BitBtn1->Visible() && form().Label1->Visible());
  EXPECT_TRUE(dialogs.inputPrompts.empty());
  EXPECT_EQ(Pos, 0);
  EXPECT_EQ(Kept(), Interrupted()) << "nothing changes";
}

TEST_F(Resume, NothingToContinueChangesNothing) {
  records::Record finished = Interrupted();
  finished.finished = true;
  finished.endedBy = "answers";
  finished.grade = 3;
  // Two records that give nothing to continue: one already finished, one whose digest is of
  // another test. Both go under the same file name, so the second Put() replaces the first.
  for (const records::Record& record : {finished, [&] {
                                          records::Record other = Interrupted();
                                          other.testSha256 = std::string(64, 'd');
                                          return other;
                                        }()}) {
    Put(record);
    dialogs.inputAnswers = {"Иванов", "101"};
    Type("jw");
    Press();
    EXPECT_TRUE(shownChoices.empty());
    EXPECT_EQ(form().Button1->Caption(), "Start");
    EXPECT_EQ(Kept(), record);
    // The same window serves both rounds, so the run's state and the welcome screen's tag are put
    // back before the next.
    ResetRunState();
    form().Button1->Tag = rsWelcome;
  }
}

TEST_F(Resume, TimeUsedUpWhileDownEndsAsATimeOutAndIsNotOffered) {
  records::Record used = Interrupted();
  used.secondsUsed = 1200;
  Put(used);
  dialogs.inputAnswers = {"Иванов", "101"};
  Type("jw");
  Press();
  EXPECT_TRUE(shownChoices.empty());
  const records::Record ended = Kept();
  EXPECT_TRUE(ended.finished);
  EXPECT_EQ(ended.endedBy, "timeout");
  // The question on screen counts as answered when time is up, even with nothing marked: 1 before
  // and 1 now. It adds no points, so right stays 1.
  EXPECT_EQ(ended.answered, 2);
  EXPECT_EQ(ended.right, 1);
  ASSERT_TRUE(ended.grade);
}

// A record says more than the station needs to go on; what the test can tell,
// the test says.
TEST_F(Resume, CountsGradeAndLimitOfTheRecordCountForNothing) {
  records::Record forged = Interrupted();
  forged.questions[0] = {1, 3, "Third", 1, "one", 1};  // a wrong answer, scored as right
  forged.right = 1000000;
  forged.wrong = -999999;
  forged.grade = 5;
  forged.gradeText = "Отлично";
  // The test's own 20 minutes hold, not these 600; with 300 seconds used the dialog still says
  // 15:00.
  forged.timeLimit = 600;
  Put(forged);
  choiceAnswer = {platform::ChoiceAnswer::Chosen, 0, 0};
  Type("jw");
  Press();
  ASSERT_EQ(shownChoices.size(), 1u);
  ASSERT_EQ(shownChoices[0].rows.size(), 1u);
  EXPECT_EQ(shownChoices[0].rows[0][5], "15:00");
  EXPECT_EQ(form().Label2->Caption(), "До конца теста 15 00") << "the same figure as the dialog's";
  // The score of 1 in the record is not taken over: answer 1 of Third is worth 0 in the test, so
  // the total starts at 0 and wrong is 1 answered less 0.
  EXPECT_EQ(Total, 0);
  const records::Record going = Kept();
  EXPECT_EQ(going.right, 0);
  EXPECT_EQ(going.wrong, 1);
  EXPECT_EQ(going.grade, std::nullopt) << "no grade before the end";
  EXPECT_EQ(going.gradeText, std::nullopt);
  EXPECT_EQ(going.timeLimit, 20);
  Choose(1);  // "one" of First scores 1
  Press();
  Choose(2);  // "two" of Second scores 0
  Press();
  ASSERT_EQ(form().Button1->Tag, rsResults);
  EXPECT_NE(form().Label6->Caption().find("Из них : 1 правильных и 2 неправильных"),
            std::string::npos)
      << form().Label6->Caption();
  const records::Record kept = Kept();
  EXPECT_EQ(kept.right, 1);
  EXPECT_EQ(kept.wrong, 2);
  EXPECT_EQ(kept.grade, 6 - GradeStep(1, Thresholds));
  EXPECT_EQ(kept.timeLimit, 20);
  EXPECT_EQ(kept.questions[0].score, 0);
}

TEST_F(Resume, OwnAttemptThatIsNotOfThisTestIsNotOfferedAndTheDialogSaysWhy) {
  records::Record other = Interrupted();
  // Answer 2 of Third reads "two" in the test, so this text contradicts the number beside it. The
  // digest still matches, and the dialog opens to give the reason, where a record of another
  // digest is passed over in silence.
  other.questions[0].answerText = "one";
  Put(other);
  // There is no row to point at, hence -1.
  choiceAnswer = {platform::ChoiceAnswer::Other, -1, 0};
  dialogs.inputAnswers = {"Иванов", "101"};
  Type("jw");
  Press();
  ASSERT_EQ(shownChoices.size(), 1u);
  EXPECT_TRUE(shownChoices[0].rows.empty());
  EXPECT_EQ(shownChoices[0].note,
            "«Новая попытка» не завершит ни одной попытки: попытки других станций останутся.\n"
            "Попытка со станции st-01 (Петров) не подходит к этому тесту: вопрос 1: ответ не "
            "совпадает с тестом.");
  EXPECT_EQ(form().Button1->Caption(), "Start");
  EXPECT_EQ(Kept(), other) << "left as it was";
}

// Whatever lies on the share, the station's own attempt is found, and the
// files passed over alone are counted for the operator.
TEST_F(Resume, TheSpoolsAttemptIsFoundWhateverTheShareHoldsAndThePassedOverAreCounted) {
  Put(Interrupted());
  const fs::path share = workDir.Path() / "share";
  fs::create_directories(share);
  // JSON cut off in the middle, as a copy broken off would be.
  std::ofstream(share / "2026-12-15_10-00-00_st-09_Сидоров_7А_0000dead.json") << "{\"format\": \"kvarel-res";
  records::Record huge = Interrupted();
  huge.id = "0000f00d";
  huge.station = "st-09";
  // 2 to the 20th characters, 1 MiB in the surname alone, to take the record past the size that is
  // read.
  huge.surname = std::string(std::size_t{1} << 20, 'x');
  std::ofstream(share / "2026-12-15_10-00-00_st-09_x_7А_0000f00d.json") << records::RecordJson(huge);
  const fs::path file = settingsFolder->Path() / "Kvarel.ini";
  // Rewriting the file keeps its mode, so the permissions set in SetUp still hold.
  std::ofstream(file) << "[General]\nResultsSpool=" << spool.string() << "\nResultsFolder=" << share.string() << "\n";
  ReadResultsSettings(file);

  const Interruptions found = FindInterrupted();
  ASSERT_EQ(found.offered.size(), 1u);
  EXPECT_EQ(found.offered[0].place, FoundRecord::Spool);
  EXPECT_EQ(found.offered[0].fileName, kFileName);
  EXPECT_EQ(found.skipped, 2) << "the broken record and the one too large";
  EXPECT_EQ(found.unread, 0);
  EXPECT_FALSE(found.cutShort);
  // The first pass of the copier, started with the settings, ends before the folders go.
  EXPECT_TRUE(platform::WaitForShare(std::chrono::seconds(10)));
}

TEST_F(Resume, ExtraTimeDuringTheTestNeedsTheOperatorsPassword) {
  Start();
  Choose(2);
  now += 60;
  Idle();
  ASSERT_EQ(form().Label2->Caption(), "До конца теста 19 00");
  const struct {
    const char* name;
    platform::GrantAnswer answer;
    const char* warning;
    const char* shows;
  } steps[] = {
      {"cancelled", {false, "jw", 5}, nullptr, "До конца теста 19 00"},
      {"a wrong password", {true, "jj", 5}, "Пароль неверен", "До конца теста 19 00"},
      {"the right one", {true, "jw", 5}, nullptr, "До конца теста 24 00"},
      {"more than may be given at once", {true, "JW", 100000}, nullptr, "До конца теста 624 00"},
  };
  for (const auto& step : steps) {
    dialogs.warnings.clear();
    grantAnswers = {step.answer};
    // The wait after a wrong password has a test of its own.
    platform::PasswordWait wait;
    form().ExtraTimeKey(&form(), wait);
    EXPECT_EQ(shownGrants.back().title, "Дополнительное время") << step.name;
    EXPECT_EQ(dialogs.warnings, step.warning ? std::vector<std::string>{step.warning} : std::vector<std::string>{})
        << step.name;
    EXPECT_EQ(form().Label2->Caption(), step.shows) << step.name;
    EXPECT_TRUE(AnswerButtons[2]->Checked()) << step.name << ": the answer marked stays";
    EXPECT_EQ(form().Label5->Caption(), "First\r") << step.name;
  }
  EXPECT_EQ(ExtraMinutes, 605);
  // This attempt began here and has a file name of its own, so Kept(), which reads kFileName, is
  // no use.
  const records::Record kept = [&] {
    EXPECT_TRUE(platform::WaitForWrites(std::chrono::seconds(10)).finished);
    std::ifstream in(RecordFile(), std::ios::binary);
    std::string error;
    return records::ReadRecord(std::string{std::istreambuf_iterator<char>(in), {}}, error).value_or(records::Record{});
  }();
  EXPECT_EQ(kept.extraMinutes, 605);
  // One entry for each grant made; the cancelled dialog and the wrong password leave none.
  EXPECT_EQ(kept.extraTime.size(), 2u);
}

TEST_F(Resume, AfterAWrongPasswordForExtraTimeTheNextTryWaits) {
  Start();
  Choose(2);
  // One wait for all the steps, so each step starts with what the one before left.
  platform::PasswordWait wait;
  const platform::GrantAnswer wrong{true, "jj", 5}, right{true, "jw", 7}, cancelled{};
  // Wrong passwords in a row double the wait, 1, 2, then 4 seconds, and bring the dialog back;
  // with no answer left, that second dialog is cancelled. A password given during the wait is
  // neither judged nor counted, so no warning comes and the wait stays at 1.
  const struct {
    const char* name;
    int secondsLater;
    std::vector<platform::GrantAnswer> answers;
    std::vector<int> waitsShown;  // as each dialog opened
    int warnings;
    int extraMinutes;
  } steps[] = {
      {"a wrong password brings the dialog back with a wait of a second", 0, {wrong}, {0, 1}, 1, 0},
      {"cancelled and opened again, the wait is still there", 0, {cancelled}, {1}, 0, 0},
      {"the right password during the wait is not looked at", 0, {right}, {1, 1}, 0, 0},
      {"after the wait a second wrong one waits two seconds", 1, {wrong}, {0, 2}, 1, 0},
      {"a third waits four", 2, {wrong}, {0, 4}, 1, 0},
      {"after the wait the right one works at once", 4, {right}, {0}, 0, 7},
      {"the right one starts the doubling afresh", 0, {wrong}, {0, 1}, 1, 7},
  };
  for (const auto& step : steps) {
    now += step.secondsLater;
    dialogs.warnings.clear();
    shownWaits.clear();
    grantAnswers.assign(step.answers.begin(), step.answers.end());
    form().ExtraTimeKey(&form(), wait);
    EXPECT_EQ(shownWaits, step.waitsShown) << step.name;
    EXPECT_EQ(dialogs.warnings, std::vector<std::string>(step.warnings, "Пароль неверен")) << step.name;
    EXPECT_EQ(ExtraMinutes, step.extraMinutes) << step.name;
    // When the dialog came back, it was filled with the minutes of the first answer, so the
    // operator need not type them again.
    if (shownWaits.size() > 1) {
      EXPECT_EQ(shownGrants.back().minutes, step.answers[0].minutes) << step.name << ": the minutes typed stay";
    }
  }
}

TEST_F(Resume, TheShortcutKeepsTheWaitFromOneOpeningToTheNext) {
  Start();
  Choose(2);
  grantAnswers = {{true, "jj", 5}};  // then cancelled, and opened again by the keys
  // Counted outside the lambda, which may run several times before the window is active: the keys
  // are pressed twice in all.
  int pressed = 0;
  ASSERT_TRUE(RunUntil([&] {
    QWidget* window = platform::WidgetOf(&form());
    if (!window->isActiveWindow()) return false;
    for (; pressed < 2; ++pressed) QTest::keyClick(window, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
    return true;
  }));
  // The first press opens at 0 and again at 1 after the wrong password; the second press opens at
  // 1, since the window keeps the wait between openings.
  EXPECT_EQ(shownWaits, (std::vector<int>{0, 1, 1}));
}

TEST_F(Resume, AWrongPasswordAfterTheTestEndedBehindTheDialogDoesNotBringItBack) {
  Start();
  Choose(2);
  whileGrantOpen = [this] {
    // 21 minutes, past the limit of 20, so the idle pass ends the test while the dialog is open.
    now += 21 * 60;
    Idle();
  };
  grantAnswers = {{true, "jj", 5}};
  platform::PasswordWait wait;
  form().ExtraTimeKey(&form(), wait);
  EXPECT_EQ(shownGrants.size(), 1u);
  // The password is still judged and the refusal shown, but with no question on screen any more
  // the dialog does not return.
  EXPECT_EQ(dialogs.warnings, std::vector<std::string>{"Пароль неверен"});
  EXPECT_EQ(form().Button1->Tag, rsResults);
  EXPECT_EQ(ExtraMinutes, 0);
}

TEST_F(Resume, GrantPastTheBoundsIsRefusedAndTheOperatorIsTold) {
  Start();
  platform::PasswordWait wait;
  // 100 grants of 60 minutes reach both bounds together, 100 entries and 6000 minutes, so even one
  // minute more is refused.
  for (int grant = 0; grant < records::kMaxExtraTimeGrants; ++grant) {
    grantAnswers = {{true, "jw", 60}};
    form().ExtraTimeKey(&form(), wait);
  }
  ASSERT_TRUE(dialogs.warnings.empty());
  ASSERT_EQ(ExtraMinutes, 6000);
  const std::string shown = form().Label2->Caption();
  grantAnswers = {{true, "jw", 1}};
  form().ExtraTimeKey(&form(), wait);
  EXPECT_EQ(dialogs.warnings,
            std::vector<std::string>{
                "Время не добавлено: на одну попытку не больше 100 прибавок и 6000 минут всего."});
  EXPECT_EQ(ExtraMinutes, 6000);
  EXPECT_EQ(form().Label2->Caption(), shown);
  EXPECT_TRUE(platform::WaitForWrites(std::chrono::seconds(10)).finished);
  std::ifstream in(RecordFile(), std::ios::binary);
  std::string error;
  const auto kept = records::ReadRecord(std::string{std::istreambuf_iterator<char>(in), {}}, error);
  ASSERT_TRUE(kept) << error;
  EXPECT_EQ(kept->extraTime.size(), 100u);
}

TEST_F(Resume, ExtraTimeKeyDoesNothingOutsideAQuestion) {
  platform::PasswordWait wait;
  form().ExtraTimeKey(&form(), wait);
  Login();
  form().ExtraTimeKey(&form(), wait);
  EXPECT_TRUE(shownGrants.empty()) << "welcome and intro screens";
}

}  // namespace
}  // namespace test_::testing

namespace test_::testing {
namespace {

// With a room's share, continuing first claims the attempt there: a claim
// another station made first is told, with no question of the attempt shown;
// one made here is the claim the record is written under from then on.
class ResumeOnShare : public Resume {
 protected:
  void SetUp() override {
    Resume::SetUp();
    // GTEST_SKIP in the base SetUp leaves only that function. Without this return the code below
    // would use settingsFolder while it is empty.
    if (IsSkipped()) return;
    fs::create_directories(share);
    const fs::path file = settingsFolder->Path() / "Kvarel.ini";
    std::ofstream(file) << "[General]\nResultsSpool=" << spool.string() << "\nResultsFolder=" << share.string()
                        << "\n";
    ReadResultsSettings(file);
  }
  const fs::path share = workDir.Path() / "share";
  // The claim stands on the share under the record's file name with the claim's number at the end;
  // that number is what the record keeps as its claim.
  const fs::path firstClaim = share / (std::string(kFileName) + ".claim-1");
};

TEST_F(ResumeOnShare, AnAttemptAnotherStationClaimedSaysWhoHasItAndShowsNoQuestion) {
  Put(Interrupted());
  // The station on the first line, the time on the second; the warning takes both from here, the
  // time shortened to 10:42.
  std::ofstream(firstClaim) << "st14\n2026-12-15T10:42:07+03:00\n";
  choiceAnswer = {platform::ChoiceAnswer::Chosen, 0, 0};
  Type("jw");
  Press();
  EXPECT_EQ(dialogs.warnings, std::vector<std::string>{"Эту попытку уже продолжили на st14 в 10:42."});
  EXPECT_EQ(form().Button1->Tag, rsWelcome);
  EXPECT_EQ(Pos, 0);
  EXPECT_EQ(Kept(), Interrupted()) << "nothing written";
}

TEST_F(ResumeOnShare, TheClaimMadeHereIsTheOneTheRecordIsWrittenUnder) {
  Put(Interrupted());
  choiceAnswer = {platform::ChoiceAnswer::Chosen, 0, 0};
  Type("jw");
  Press();
  EXPECT_EQ(dialogs.warnings, std::vector<std::string>{});
  EXPECT_EQ(form().Button1->Tag, rsTesting);
  ASSERT_TRUE(fs::exists(firstClaim));
  std::ifstream claim(firstClaim);
  std::string station;
  std::getline(claim, station);
  EXPECT_EQ(station, platform::HostName());
  const records::Record kept = Kept();
  EXPECT_EQ(kept.claim, 1);
  ASSERT_EQ(kept.resumes.size(), 1u);
  // The version the attempt was continued from, 7 in Interrupted().
  EXPECT_EQ(kept.resumes[0].fromVersion, 7);
}

}  // namespace
}  // namespace test_::testing
