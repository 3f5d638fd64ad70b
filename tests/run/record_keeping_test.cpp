// The record of the attempt beside a run on the real window: what it says after
// each press, the share's copy, the time-out, and a spool that cannot be written.
#include "run/record_keeping.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "tests/support/hostile_files.h"
#include "tests/support/root_only_folder.h"
#include "tests/support/test_files.h"
#include "platform/runtime/digest.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/share_copy.h"
#include "platform/runtime/spool_writer.h"
#include "tests/support/hanging_share.h"
#include "run_fixture.h"
#include "testdata/answer_order.h"
#include "testdata/options.h"

namespace test_::testing {
namespace {

namespace fs = std::filesystem;

// Points the run's record at a spool under the work folder. A test writes the settings with
// Settings(), drives the window, then calls Record(), which waits for the writer and parses the
// file RecordFile() names. Settings() has to come before the Start press, when the record gets its
// file.
class RecordKeeping : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    // GTEST_SKIP here keeps the test body from running, but TearDown still runs, so it must not
    // touch settingsFolder, which is empty on this path.
    if (!testfiles::MayMakeRootOnlyFiles()) GTEST_SKIP() << testfiles::kNeedsRoot;
    settingsFolder.emplace();
    // The texts are raw bytes ending in a carriage return, while the record is expected to hold
    // them decoded and without it.
    ThresholdTexts[1] = "\xce\xf2\xeb\xe8\xf7\xed\xee\r";  // "Отлично" in Windows-1251
    ThresholdTexts[2] = "Good\r";
    ThresholdTexts[3] = "Fair\r";
    ThresholdTexts[4] = "Poor\r";
  }
  void TearDown() override {
    // Writes still under way are waited for before the record is reset and the base fixture torn
    // down; otherwise a late one could touch state or folders already gone.
    platform::WaitForWrites(std::chrono::seconds(10));
    ResetRecordForTests();
    RunTest::TearDown();
  }

  // The settings file as an administrator leaves it, which is the only one read.
  void Settings(const std::string& lines) {
    const fs::path file = settingsFolder->Path() / "Kvarel.ini";
    std::ofstream(file) << "[General]\n" << lines;
    // The owner may write, everyone may read. The stream above is a temporary, closed at the end
    // of its statement, so the text is in the file before the mode is set and the settings are
    // read.
    fs::permissions(file, fs::perms(0644));
    ReadResultsSettings(file);
  }

  static QJsonObject Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(bytes));
    // EXPECT and not ASSERT, since ASSERT cannot leave a function that returns a value. Text that
    // is no JSON object yields an empty one, whose lookups give defaults such as 0 and an empty
    // string.
    EXPECT_TRUE(document.isObject()) << file;
    return document.object();
  }
  QJsonObject Record() {
    // Without this wait the file could still hold an older version than the last press or idle
    // pass produced. RecordFile() must name a file by now, so call this only after the Start
    // press.
    EXPECT_TRUE(platform::WaitForWrites(std::chrono::seconds(10)).finished);
    return Read(RecordFile());
  }

  std::optional<testfiles::RootOnlyFolder> settingsFolder;
  // Two levels, neither made by the tests that use it: the run has to create the folder itself,
  // and its mode is checked below.
  const fs::path spool = workDir.Path() / "spool" / "results";
  const fs::path share = workDir.Path() / "share";
};

TEST_F(RecordKeeping, SaysAfterEveryPressWhatTheRunHasReached) {
  fs::create_directories(share);
  Settings("ResultsSpool=" + spool.string() + "\nResultsFolder=" + share.string() + "\n");
  Login();
  EXPECT_EQ(RecordFile(), "") << "nothing before the Start press";
  Press();
  ASSERT_EQ(fs::path(RecordFile()).parent_path(), spool);
  QJsonObject r = Record();
  EXPECT_EQ(r["format"].toString(), "kvarel-result/2");
  EXPECT_EQ(r["order"].toArray(), (QJsonArray{1, 2, 3}));
  EXPECT_EQ(r["onScreen"].toInt(), 1);
  EXPECT_EQ(r["secondsUsed"].toInt(), 0);
  EXPECT_EQ(r["version"].toInt(), 1);
  EXPECT_EQ(r["surname"].toString(), "Иванов");
  EXPECT_EQ(r["group"].toString(), "101");
  EXPECT_EQ(r["timeLeft"].toString(), "20:00");
  EXPECT_FALSE(r["finished"].toBool());
  EXPECT_TRUE(r["ended"].isNull());
  EXPECT_TRUE(r["grade"].isNull());
  ASSERT_EQ(r["questions"].toArray().size(), 1) << "the question on screen";
  EXPECT_EQ(r["questions"][0]["answer"].toInt(), 0);

  Choose(3);  // scores 2
  now += 75;
  Idle();
  Press();
  r = Record();
  EXPECT_EQ(r["answered"].toInt(), 1);
  // The results screen's figures, and what they are: one answer right, worth 2.
  EXPECT_EQ(r["right"].toInt(), 2);
  // Right and wrong are counted in points here: wrong is the number of answers given less the
  // points, so one answer worth 2 gives 1 - 2 = -1. rightAnswers counts the answers themselves.
  EXPECT_EQ(r["wrong"].toInt(), -1);
  EXPECT_EQ(r["rightAnswers"].toInt(), 1);
  EXPECT_EQ(r["points"].toInt(), 2);
  EXPECT_EQ(r["timeLeft"].toString(), "18:45");
  EXPECT_EQ(r["onScreen"].toInt(), 2);
  EXPECT_EQ(r["secondsUsed"].toInt(), 75);
  // Only growth is checked, since the idle pass may have written the record as well as the press.
  EXPECT_GT(r["version"].toInt(), 1);
  const QJsonObject first = r["questions"][0].toObject();
  EXPECT_EQ(first["text"].toString(), "First");
  EXPECT_EQ(first["answer"].toInt(), 3);
  EXPECT_EQ(first["answerText"].toString(), "three");
  EXPECT_EQ(first["score"].toInt(), 2);

  Choose(2);  // scores 0
  Press();
  Choose(2);  // scores 1
  Press();
  ASSERT_EQ(form().Button1->Tag, rsResults);
  r = Record();
  EXPECT_TRUE(r["finished"].toBool());
  EXPECT_EQ(r["endedBy"].toString(), "answers");
  EXPECT_FALSE(r["ended"].isNull());
  EXPECT_EQ(r["asked"].toInt(), 3);
  EXPECT_EQ(r["answered"].toInt(), 3);
  EXPECT_EQ(r["right"].toInt(), Total);
  EXPECT_EQ(r["wrong"].toInt(), 3 - Total);
  // The scores are 2, 0 and 1, so two answers earned something and the points come to 3, which
  // makes wrong 3 - 3 = 0 although one answer was worth nothing.
  EXPECT_EQ(r["rightAnswers"].toInt(), 2);
  EXPECT_EQ(r["points"].toInt(), 3);
  EXPECT_EQ(r["grade"].toInt(), 5);  // Total 3 reaches the first threshold
  EXPECT_EQ(r["gradeText"].toString(), "Отлично");
  const QJsonArray questions = r["questions"].toArray();
  ASSERT_EQ(questions.size(), 3);
  EXPECT_EQ(questions[1]["score"].toInt(), 0);
  EXPECT_EQ(questions[2]["position"].toInt(), 3);
  EXPECT_EQ(questions[2]["number"].toInt(), 3);
  EXPECT_TRUE(dialogs.warnings.empty());

  struct stat file {
  }, folder{};
  ASSERT_EQ(::stat(RecordFile().c_str(), &file), 0);
  ASSERT_EQ(::stat(spool.c_str(), &folder), 0);
  // Only the owner may read the record or enter the folder; the mask drops the file type bits that
  // st_mode also carries.
  EXPECT_EQ(file.st_mode & 0777, 0600u);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);

  // The copy to the share has a wait of its own, apart from the spool's. Comparing earlier could
  // find no copy, or one of an older version.
  ASSERT_TRUE(platform::WaitForShare(std::chrono::seconds(10)));
  EXPECT_EQ(Read(share / fs::path(RecordFile()).filename()), r);
  EXPECT_EQ(std::distance(fs::directory_iterator(share), fs::directory_iterator()), 1)
      << "one name per attempt";
}

// Between presses the countdown writes the record every 15 s of test time,
// and no more often.
TEST_F(RecordKeeping, HeartbeatWritesTheRecordBetweenPresses) {
  Settings("ResultsSpool=" + spool.string() + "\n");
  Start();
  Choose(2);
  const int started = Record()["version"].toInt();
  // Each entry moves the clock to an absolute time and runs one idle pass. Missed writes are not
  // made up: from 30 to 75 three periods of 15 s go by, yet the single pass writes once, giving 3
  // and not 5.
  const struct {
    int seconds;  // of test time since the Start press
    int version;  // written since the Start press
  } passes[] = {{1, 0}, {14, 0}, {15, 1}, {16, 1}, {29, 1}, {30, 2}, {75, 3}};
  for (const auto& pass : passes) {
    now = 10 * 3600 + pass.seconds;
    Idle();
    const QJsonObject r = Record();
    EXPECT_EQ(r["version"].toInt() - started, pass.version) << pass.seconds << " s";
    EXPECT_EQ(r["onScreen"].toInt(), 1);
  }
  const QJsonObject r = Record();
  EXPECT_EQ(r["secondsUsed"].toInt(), 75);
  EXPECT_EQ(r["timeLeft"].toString(), "18:45");
  EXPECT_EQ(r["answered"].toInt(), 0) << "the answer marked is not given until pressed";
  EXPECT_TRUE(AnswerButtons[2]->Checked()) << "the mark stays";
}

TEST_F(RecordKeeping, TimeOutIsRecordedAsSuch) {
  Settings("ResultsSpool=" + spool.string() + "\n");
  Start();
  Choose(1);
  now += 20 * 60;
  Idle();
  ASSERT_EQ(form().Button1->Tag, rsResults);
  const QJsonObject r = Record();
  EXPECT_EQ(r["endedBy"].toString(), "timeout");
  EXPECT_EQ(r["timeLeft"].toString(), "0:00");
  // Nothing was pressed after answer 1 was marked: the time-out takes the mark as given, where a
  // heartbeat leaves it uncounted.
  EXPECT_EQ(r["answered"].toInt(), 1);
  EXPECT_EQ(r["questions"][0]["answer"].toInt(), 1);
}

TEST_F(RecordKeeping, NamesTheTestByTheBytesLoadedWhateverLiesThereAtStart) {
  Settings("ResultsSpool=" + spool.string() + "\n");
  const std::string loaded = testfiles::Example();
  std::ofstream("Test.tst", std::ios::binary) << loaded;
  form().FormActivate(&form());
  ASSERT_EQ(LoadedCount, 4);
  // Between the load and the Start press the file is swapped for a named pipe
  // that nobody writes to.
  fs::remove("Test.tst");
  // Opening a pipe to read waits until something opens it to write, so a Start press that read the
  // file again for its digest would hang here. The expected digest is therefore that of the bytes
  // FormActivate loaded.
  testfiles::MakePipe("Test.tst");
  testfiles::PipeWatchdog watchdog("Test.tst");
  Start();
  EXPECT_FALSE(watchdog.Fired()) << "the Start press waited for a writer";
  EXPECT_EQ(Record()["test"].toObject()["sha256"].toString().toStdString(), platform::Sha256Hex(loaded));
}

enum class SpoolTrouble { FileInTheWay, OthersMayWrite, AnotherAccount };

struct SpoolCase {
  const char* name;
  SpoolTrouble trouble;
};

class SpoolThatCannotBeKept : public RecordKeeping, public ::testing::WithParamInterface<SpoolCase> {};

TEST_P(SpoolThatCannotBeKept, WarnsTheOperatorOnceAtTheEnd) {
  const fs::path file = workDir.Path() / "not-a-folder";
  const fs::path open = workDir.Path() / "open";
  fs::path folder = open;
  std::string says;
  switch (GetParam().trouble) {
    case SpoolTrouble::FileInTheWay:
      std::ofstream(file) << "x";
      // A path below a plain file cannot be made a folder, not even by root.
      folder = file / "results";
      says = "«" + file.string() + "» — файл, а не папка";
      break;
    case SpoolTrouble::OthersMayWrite:
      fs::create_directories(open);
      // Mode 0770: the group's write bit alone is enough for the refusal, though the folder
      // belongs to the right account.
      fs::permissions(open, fs::perms::owner_all | fs::perms::group_all, fs::perm_options::replace);
      says = "в папку «" + open.string() + "» могут писать и другие учётные записи.";
      break;
    case SpoolTrouble::AnotherAccount:
      if (::geteuid() != 0) GTEST_SKIP() << "only root gives a folder to another account";
      fs::create_directories(open);
      fs::permissions(open, fs::perms::owner_all, fs::perm_options::replace);
      ASSERT_EQ(::chown(open.c_str(), 65534, 65534), 0);
      says = "папка «" + open.string() + "» принадлежит другой учётной записи.";
      break;
  }
  Settings("ResultsSpool=" + folder.string() + "\n");
  Start();
  Choose(1);
  Press();
  EXPECT_TRUE(dialogs.warnings.empty()) << "the student is not disturbed";
  Choose(1);
  Press();
  Choose(1);
  Press();
  ASSERT_EQ(form().Button1->Tag, rsResults);
  // Several writes have failed by now, yet the operator hears of it once, and only when the
  // results screen is up.
  ASSERT_EQ(dialogs.warnings.size(), 1u);
  EXPECT_EQ(dialogs.warnings[0].rfind("Результат не сохранён: ", 0), 0u) << dialogs.warnings[0];
  EXPECT_NE(dialogs.warnings[0].find(says), std::string::npos)
      << "the reason names what stands in the way: " << dialogs.warnings[0];
  EXPECT_EQ(dialogs.warnings[0].back(), '.') << "a whole sentence";
  // With a file in the way the folder does not exist and is_directory is false, so this check is
  // for the two cases whose folder was made.
  if (fs::is_directory(folder)) {
    EXPECT_TRUE(fs::is_empty(folder)) << "no record kept there";
  }
}

INSTANTIATE_TEST_SUITE_P(Spools, SpoolThatCannotBeKept,
                         ::testing::Values(SpoolCase{"FileStandsWhereTheFolderShould", SpoolTrouble::FileInTheWay},
                                           SpoolCase{"OthersMayWriteToIt", SpoolTrouble::OthersMayWrite},
                                           SpoolCase{"AnotherAccountOwnsIt", SpoolTrouble::AnotherAccount}),
                         [](const ::testing::TestParamInfo<SpoolCase>& info) { return info.param.name; });

TEST_F(RecordKeeping, HangingShareDoesNotStopTheCountdown) {
  // No ResultsFolder here, so the settings name no share; StartSharing then brings in the hanging
  // one with its own copier.
  Settings("ResultsSpool=" + spool.string() + "\n");
  HangingShare hanging(workDir.Path() / "hanging");
  platform::StartSharing(spool.string(), hanging.Share(), hanging.Copier());
  Start();
  Choose(1);
  Press();
  // The sign between minutes and seconds blinks with the countdown: a colon at odd seconds, a
  // space at even ones.
  for (const char* shown :
       {"До конца теста 19:59", "До конца теста 19 58", "До конца теста 19:57"}) {
    ++now;
    Idle();
    EXPECT_EQ(form().Label2->Caption(), shown);
  }
  Choose(1);
  Press();
  EXPECT_EQ(Record()["answered"].toInt(), 2) << "the spool is written all the same";
  EXPECT_FALSE(platform::WaitForShare(std::chrono::milliseconds(100))) << "the copier still waits";
  // The copier must be let go and waited for before the test ends, while the folders it works on
  // still exist.
  hanging.Release();
  EXPECT_TRUE(platform::WaitForShare(std::chrono::seconds(10)));
}

TEST_F(RecordKeeping, TurnedOffWritesNothing) {
  Settings("ResultsSpool=" + spool.string() + "\nResultsRecord=false\n");
  Start();
  Choose(1);
  Press();
  EXPECT_EQ(RecordFile(), "");
  // The spool is named in the settings all the same; with the record off not even its folder is
  // made.
  EXPECT_FALSE(fs::exists(spool));
}

}  // namespace
}  // namespace test_::testing

namespace test_::testing {
namespace {

// Answers shuffled as the draw leaves them: the screen shows each position's
// order, the score and the record keep the file's numbering and say where the
// answer stood.
TEST_F(RecordKeeping, ShuffledAnswersAreShownInTheirOrderAndRecordedInTheFilesNumbering) {
  Settings("ResultsSpool=" + spool.string() + "\n");
  // One row per question, read as slot to answer number: {3, 1, 2} puts answer 3 in the first
  // slot. The loop stops at AnswerCount, so the 0 that fills the rows of two-answer questions is
  // not copied.
  const std::uint8_t orders[3][3] = {{3, 1, 2}, {2, 1, 0}, {2, 1, 0}};
  for (int k = 1; k <= 3; ++k)
    for (int slot = 1; slot <= Questions[k].AnswerCount; ++slot) AnswerOrder[k][slot] = orders[k - 1][slot - 1];
  LoadedOptions = TestOptions{};
  LoadedOptions->sections.push_back(Section{"Все", 1, {{1, 3, 2}}, 3, 3});
  Start();
  EXPECT_EQ(form().Label5->Caption(), "First\r");
  EXPECT_EQ(AnswerLabels[1]->Caption(), "three\r");
  EXPECT_EQ(AnswerLabels[2]->Caption(), "one\r");
  EXPECT_EQ(AnswerLabels[3]->Caption(), "two\r");
  QJsonObject r = Record();
  EXPECT_EQ(r["answerOrders"].toArray(), (QJsonArray{QJsonArray{3, 1, 2}, QJsonArray{2, 1}, QJsonArray{2, 1}}));

  Choose(1);  // "three": answer 3 of the file, worth 2
  Press();
  EXPECT_EQ(AnswerLabels[1]->Caption(), "two\r");
  // The second slot of {2, 1} holds answer 1, so the record has answer 1 and shown 2 for this
  // question.
  Choose(2);  // "one", worth 1
  Press();
  Choose(1);  // "two", worth 1
  Press();
  ASSERT_EQ(form().Button1->Tag, rsResults);
  EXPECT_EQ(Total, 4);
  r = Record();
  const QJsonArray questions = r["questions"].toArray();
  ASSERT_EQ(questions.size(), 3);
  const int answers[] = {3, 1, 2}, shown[] = {1, 2, 1}, scores[] = {2, 1, 1};
  const char* texts[] = {"three", "one", "two"};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(questions[k]["answer"].toInt(), answers[k]) << k;
    EXPECT_EQ(questions[k]["shown"].toInt(), shown[k]) << k;
    EXPECT_EQ(questions[k]["answerText"].toString(), texts[k]) << k;
    EXPECT_EQ(questions[k]["score"].toInt(), scores[k]) << k;
    EXPECT_EQ(questions[k]["section"].toString(), "Все") << k;
  }
  EXPECT_EQ(r["points"].toInt(), 4);
}

}  // namespace
}  // namespace test_::testing
