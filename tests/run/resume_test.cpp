// Continuing an interrupted attempt after the operator's password, and extra
// time during a test, on the real window with the dialogs answered by the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/runtime/dialogs.h"
#include "platform/runtime/share_copy.h"
#include "platform/runtime/spool_writer.h"
#include "platform/runtime/station.h"
#include "records/record_json.h"
#include "run/record.h"
#include "run/record_keeping.h"
#include "run_fixture.h"
#include "tests/support/root_only_folder.h"

namespace test_::testing {
namespace {

namespace fs = std::filesystem;

const std::string kTest(64, 'c');
constexpr const char* kFileName = "2026-12-15_09-41-07_st-01_Петров_7А_0badcafe.json";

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
    service.grant = [this](const platform::GrantDialog& dialog) {
      shownGrants.push_back(dialog);
      return grantAnswer;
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
    r.answered = r.right = 1;
    r.wrong = 0;
    r.timeLeft = "15:00";
    r.questions = {{1, 3, "Third", 2, "two", 1}, {2, 1, "First", 0, "", 0}};
    r.order = {3, 1, 2};
    r.onScreen = 2;
    r.secondsUsed = 300;
    r.version = 7;
    return r;
  }

  void Put(const records::Record& record) {
    fs::create_directories(spool);
    fs::permissions(spool, fs::perms::owner_all, fs::perm_options::replace);
    std::ofstream(spool / kFileName) << records::RecordJson(record);
  }
  records::Record Kept() {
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
  platform::GrantAnswer grantAnswer;
};

TEST_F(Resume, ContinuesWithTheSameQuestionAndTheTimeItHad) {
  Put(Interrupted());
  // The station was down for hours: that is not the student's time.
  now = 15 * 3600;
  choiceAnswer = {platform::ChoiceAnswer::Chosen, 0, 0};
  Type("jw");
  Press();
  ASSERT_EQ(shownChoices.size(), 1u);
  EXPECT_EQ(shownChoices[0].title, "Прерванная попытка");
  EXPECT_EQ(shownChoices[0].rows,
            (std::vector<std::vector<std::string>>{{"Петров", "7А", "st-01", "2026-12-15 09:41", "1 из 3", "15:00"}}));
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

  Idle();
  EXPECT_EQ(form().Label2->Caption(), "До конца теста 15 00");
  now += 1;
  Idle();
  EXPECT_EQ(form().Label2->Caption(), "До конца теста 14:59");

  records::Record kept = Kept();
  EXPECT_EQ(kept.id, "0badcafe");
  ASSERT_EQ(kept.resumes.size(), 1u);
  EXPECT_EQ(kept.resumes[0].station, platform::HostName());
  EXPECT_EQ(kept.resumes[0].secondsUsed, 300);
  EXPECT_GT(kept.version, 7);

  Choose(1);  // "one" of First scores 1
  Press();
  EXPECT_EQ(form().Label5->Caption(), "Second\r");
  Choose(2);
  Press();
  ASSERT_EQ(form().Button1->Tag, rsResults);
  kept = Kept();
  EXPECT_TRUE(kept.finished);
  EXPECT_EQ(kept.endedBy, "answers");
  EXPECT_EQ(kept.answered, 3);
  EXPECT_EQ(kept.right, 2);
  EXPECT_EQ(kept.order, (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(kept.resumes.size(), 1u);
  EXPECT_EQ(std::distance(fs::directory_iterator(spool), fs::directory_iterator()), 2)
      << "one record, and the spool's clock file";
}

TEST_F(Resume, ExtraMinutesGrantedInTheDialogCountAtOnce) {
  Put(Interrupted());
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
  EXPECT_EQ(dialogs.inputPrompts, (std::vector<std::string>{"Введите фамилию", "Введите номер группы"}));
  EXPECT_EQ(form().Button1->Caption(), "Start");
  const records::Record ended = Kept();
  EXPECT_TRUE(ended.finished);
  EXPECT_EQ(ended.endedBy, "operator");
  EXPECT_EQ(ended.version, 8);
}

TEST_F(Resume, ClosingTheDialogReturnsToTheWelcomeScreen) {
  Put(Interrupted());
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
  EXPECT_EQ(ended.answered, 2);
  EXPECT_EQ(ended.right, 1);
  ASSERT_TRUE(ended.grade);
}

// Whatever lies on the share, the station's own attempt is found, and the
// files passed over alone are counted for the operator.
TEST_F(Resume, TheSpoolsAttemptIsFoundWhateverTheShareHoldsAndThePassedOverAreCounted) {
  Put(Interrupted());
  const fs::path share = workDir.Path() / "share";
  fs::create_directories(share);
  std::ofstream(share / "2026-12-15_10-00-00_st-09_Сидоров_7А_0000dead.json") << "{\"format\": \"kvarel-res";
  records::Record huge = Interrupted();
  huge.id = "0000f00d";
  huge.station = "st-09";
  huge.surname = std::string(std::size_t{1} << 20, 'x');
  std::ofstream(share / "2026-12-15_10-00-00_st-09_x_7А_0000f00d.json") << records::RecordJson(huge);
  const fs::path file = settingsFolder->Path() / "Kvarel.ini";
  std::ofstream(file) << "[General]\nResultsSpool=" << spool.string() << "\nResultsFolder=" << share.string() << "\n";
  ReadResultsSettings(file);

  const FoundInterrupted found = FindInterrupted();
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
    grantAnswer = step.answer;
    form().ExtraTimeKey(&form());
    EXPECT_EQ(shownGrants.back().title, "Дополнительное время") << step.name;
    EXPECT_EQ(dialogs.warnings, step.warning ? std::vector<std::string>{step.warning} : std::vector<std::string>{})
        << step.name;
    EXPECT_EQ(form().Label2->Caption(), step.shows) << step.name;
    EXPECT_TRUE(AnswerButtons[2]->Checked()) << step.name << ": the answer marked stays";
    EXPECT_EQ(form().Label5->Caption(), "First\r") << step.name;
  }
  EXPECT_EQ(ExtraMinutes, 605);
  const records::Record kept = [&] {
    EXPECT_TRUE(platform::WaitForWrites(std::chrono::seconds(10)).finished);
    std::ifstream in(RecordFile(), std::ios::binary);
    std::string error;
    return records::ReadRecord(std::string{std::istreambuf_iterator<char>(in), {}}, error).value_or(records::Record{});
  }();
  EXPECT_EQ(kept.extraMinutes, 605);
  EXPECT_EQ(kept.extraTime.size(), 2u);
}

TEST_F(Resume, ExtraTimeKeyDoesNothingOutsideAQuestion) {
  form().ExtraTimeKey(&form());
  Login();
  form().ExtraTimeKey(&form());
  EXPECT_TRUE(shownGrants.empty()) << "welcome and intro screens";
}

}  // namespace
}  // namespace test_::testing
