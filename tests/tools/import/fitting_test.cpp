// The fitting to the format, with every written test read back through the
// program's own loader: what the loader stores is what the bank meant, and it
// has nothing to cut.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fitting.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/textfile.h"
#include "report.h"
#include "testdata/bank.h"
#include "testdata/draw.h"
#include "testdata/loader.h"
#include "sections.h"
#include "testdata/options.h"
#include "writer.h"

namespace {

using import::FittedTest;
using import::Options;
using import::SourceBank;
using import::SourceQuestion;

// The loader keeps a CR at the end of each line of a text, so expected texts add it.
const std::string CR = "\r";

// Each answer carries its share of the mark in percent, 100 for a fully right one. A question
// without a name is called by its text in the report.
SourceQuestion Choice(const std::string& text, std::vector<import::SourceAnswer> answers, const std::string& name = "") {
  SourceQuestion q;
  q.kind = SourceQuestion::MultipleChoice;
  q.name = name;
  q.text = text;
  q.answers = std::move(answers);
  return q;
}

// No answers are set here: the fitting supplies both, and trueIsRight decides which of them
// scores.
SourceQuestion TrueFalse(const std::string& text, bool trueIsRight) {
  SourceQuestion q;
  q.kind = SourceQuestion::TrueFalse;
  q.text = text;
  q.trueIsRight = trueIsRight;
  return q;
}

// The bytes of the pictures made, in order.
std::vector<std::string> made;

// Pictures pass unchanged, except bytes "bad".
import::PreparedPicture Prepare(const import::SourcePicture& picture, const std::string& stem) {
  // The third member is the reason a picture cannot be used, which the report quotes. A refused
  // picture is not added to made.
  if (picture.bytes == "bad") return {"", "", "файл рисунка повреждён", ""};
  made.push_back(picture.bytes);
  return {stem + ".bmp", picture.bytes, "", ""};
}

// Counts the loader's dialog messages, so that a test can require none, and fixes the seed of the
// draw. Both are program-wide settings, so TearDown has to put them back for the tests that
// follow.
class FittingTest : public testing::Test {
 protected:
  void SetUp() override {
    test_::SetDrawSeed(7u);
    platform::DialogService silent;
    silent.message = [this](const std::string&) { ++messages_; };
    previous_ = platform::SetDialogService(silent);
  }
  void TearDown() override {
    platform::SetDialogService(previous_);
    test_::SetDrawSeed(std::nullopt);
  }
  // Fits the bank and loads what would be written with the program's loader.
  FittedTest FitAndLoad(const SourceBank& bank, const Options& options = {}) {
    FittedTest test = import::FitTest(bank, options, Prepare);
    // A refused bank gives nothing to load, so the globals keep what the load before left in them.
    if (!test.refusal.empty()) return test;
    // The loader fills program-wide variables, so the last bank is cleared first. Tests then read
    // Questions, AskCount and the others as the latest load left them.
    test_::ResetBank();
    platform::TextFile file(import::TestFileBytes(test));
    test_::LoadReport report;
    test_::LoadTest(file, &report);
    EXPECT_TRUE(report.cuts.empty()) << "the loader cut a text";
    EXPECT_EQ(test_::LoadedCount, test.questions.size());
    return test;
  }
  int messages_ = 0;
  platform::DialogService previous_;
};

std::string Ansi(const std::string& utf8) { return platform::Utf8ToAnsi(utf8); }

TEST_F(FittingTest, TrueFalseAndChoiceLoadAsTheBankMeantThem) {
  SourceBank bank;
  // The third question has a single answer with credit, at 50 percent. It counts as the right one
  // and scores 1, with nothing reported as lost.
  bank.questions = {TrueFalse("Земля круглая", true), TrueFalse("Солнце холодное", false),
                    Choice("Сила тока", {{"заряд", 0}, {"ток", 50}, {"масса", 0}})};
  const FittedTest test = FitAndLoad(bank);
  EXPECT_EQ(import::ExitCode(test), 0);
  EXPECT_EQ(messages_, 0);
  const auto& q = test_::Questions;
  EXPECT_EQ(q[1].Text.Str(), Ansi("Земля круглая") + CR);
  EXPECT_EQ(q[1].AnswerCount, 2);
  EXPECT_EQ(q[1].Answers[1].Str(), Ansi("Верно") + CR);
  EXPECT_EQ(q[1].Answers[2].Str(), Ansi("Неверно") + CR);
  EXPECT_EQ(q[1].Scores[1], 1);
  EXPECT_EQ(q[1].Scores[2], 0);
  EXPECT_EQ(q[2].Scores[1], 0);
  EXPECT_EQ(q[2].Scores[2], 1);
  EXPECT_EQ(q[3].AnswerCount, 3);
  EXPECT_EQ(q[3].Scores[2], 1);
  EXPECT_EQ(q[3].Scores[1] + q[3].Scores[3], 0);
  // No options were given, so defaults stand: with three questions, all three are asked and three
  // minutes allowed, and the intro is written with the same numbers.
  EXPECT_EQ(test_::AskCount, 3);
  EXPECT_EQ(test_::TimeLimit, 3);
  EXPECT_EQ(test_::IntroText, Ansi("Вам зададут 3 вопроса.") + CR + Ansi("Время на весь тест — 3 минуты.") + CR +
                                  Ansi("Отметьте один ответ на каждый вопрос и нажмите OK.") + CR);
}

TEST_F(FittingTest, QuestionsTheTestCannotHoldAreLeftOutWithTheirReason) {
  SourceQuestion unsupported;
  unsupported.name = "Эссе";
  unsupported.whyUnsupported = "эссе";
  std::vector<import::SourceAnswer> nine;
  for (int i = 0; i < 9; ++i) nine.push_back({"a" + std::to_string(i), i == 0 ? 100.0 : 0.0});
  std::vector<import::SourceAnswer> eight(nine.begin(), nine.begin() + 8);
  SourceBank bank;
  // One of the ten passes, the one with eight answers. Shares of 50 and 50, or 60 and 40, are
  // refused because several answers have credit and none is fully right; two answers at 100 are
  // refused because a test question has one right answer.
  bank.questions = {unsupported,
                    Choice("nine", nine, "Девять"),
                    Choice("eight", eight, "Восемь"),
                    Choice("two right", {{"a", 50}, {"b", 50}}, "Два верных"),
                    Choice("negative", {{"a", 100}, {"b", -25}}, "Штраф"),
                    Choice("none right", {{"a", 0}, {"b", 0}}, "Нет верного"),
                    Choice("no answers", {}, "Без ответов"),
                    Choice("one answer", {{"a", 100}}, "Один ответ"),
                    Choice("shares without a full one", {{"a", 60}, {"b", 40}}, "Доли"),
                    Choice("two fully right", {{"a", 100}, {"b", 100}, {"c", 50}}, "Два полных")};
  const FittedTest test = FitAndLoad(bank);
  EXPECT_EQ(import::ExitCode(test), 1);
  ASSERT_EQ(test.questions.size(), 1u);
  EXPECT_EQ(test_::Questions[1].AnswerCount, 8);
  std::vector<std::string> named;
  for (const auto& line : test.leftOut) named.push_back(line.question);
  EXPECT_EQ(named, (std::vector<std::string>{"Эссе", "Девять", "Два верных", "Штраф", "Нет верного", "Без ответов",
                                             "Один ответ", "Доли", "Два полных"}));
  const std::string report = import::ImportReport(test, "out");
  EXPECT_NE(report.find("«Девять»: 9 вариантов ответа, а в тесте у вопроса их может быть не больше 8."),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("«Один ответ»: вариант ответа один, а выбирать нужно хотя бы из двух."), std::string::npos)
      << report;
  EXPECT_NE(report.find("Тест записан с потерями"), std::string::npos);
}

TEST_F(FittingTest, PartialCreditBesideAFullyRightAnswerScoresZeroAndIsReported) {
  SourceBank bank;
  // One answer at 100 settles which is right, so partial credit elsewhere drops to 0 and the
  // question stays. The second question has its full answer last, so the fitting cannot rely on
  // its coming first.
  bank.questions = {Choice("Устройства ввода?", {{"Клавиатура и мышь", 100}, {"Монитор", 0}, {"Клавиатура", 50},
                                                 {"Мышь", 33.3333}},
                           "Ввод"),
                    Choice("Полный не первым", {{"a", 10}, {"b", 100}})};
  const FittedTest test = FitAndLoad(bank);
  EXPECT_TRUE(test.leftOut.empty());
  ASSERT_EQ(test_::LoadedCount, 2);
  const auto& q = test_::Questions;
  EXPECT_EQ(q[1].AnswerCount, 4);
  EXPECT_EQ((std::vector<int>{q[1].Scores[1], q[1].Scores[2], q[1].Scores[3], q[1].Scores[4]}),
            (std::vector<int>{1, 0, 0, 0}));
  EXPECT_EQ((std::vector<int>{q[2].Scores[1], q[2].Scores[2]}), (std::vector<int>{0, 1}));
  // Both questions were kept, but the credit dropped is still a loss, so the exit code is 1.
  // Shares are printed with a decimal comma, 33.3333 as 33,33 and 50 without decimals.
  EXPECT_EQ(import::ExitCode(test), 1);
  const std::string report = import::ImportReport(test, "out");
  for (const char* line :
       {"«Ввод»: ответ 3 «Клавиатура» давал 50 % оценки, а в тесте частичного балла нет: он даёт 0, балл 1 — у "
        "ответа 1.",
        "«Ввод»: ответ 4 «Мышь» давал 33,33 % оценки",
        "«Полный не первым»: ответ 1 «a» давал 10 % оценки, а в тесте частичного балла нет: он даёт 0, балл 1 — у "
        "ответа 2."})
    EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
}

TEST_F(FittingTest, AFaultOfTheBankIsReportedAsTheReaderSaysIt) {
  SourceQuestion broken = Choice("Второй?", {});
  // A broken question is left out with the reader's own words unchanged. The report adds the
  // question's text in front, as it has no name, and a full stop.
  broken.kind = SourceQuestion::Broken;
  broken.whyUnsupported = "строка 6: пустая строка внутри ответов вопроса, начатого в строке 3";
  SourceBank bank;
  bank.questions = {broken, Choice("Первый", {{"a", 100}, {"b", 0}})};
  const FittedTest test = FitAndLoad(bank);
  ASSERT_EQ(test.leftOut.size(), 1u);
  EXPECT_EQ(test.leftOut[0].what, broken.whyUnsupported);
  EXPECT_NE(import::ImportReport(test, "out").find("«Второй?»: " + broken.whyUnsupported + "."), std::string::npos);
}

TEST_F(FittingTest, TextsKeepToTheFormat) {
  // Broken into lines of 70, three take 213 characters with their CRs. Of the 37 left, 35 hold x,
  // one the ellipsis and one the last CR, which makes 250.
  const std::string long300(300, 'x');
  // With its CR such a line takes 62 characters, so four take 248. A last line z brings the total
  // to 250 and stays; zz would make 251, so the ellipsis takes its place.
  const std::string L61(61, 'a');
  // The reported flag separates layout from loss. A blank before a marker or a wrapped line goes
  // unmentioned; a cut, replaced or dropped character is listed and makes the exit code 1. The
  // marks that get a blank in front are those the test format would read as the end of a text, a
  // picture or a score at the start of a line.
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> stored;  // the question text as loaded, lines without their CR
    bool reported;
  } rows[] = {
      {"markers get a blank in front", ".точка\n\\слеш\n,запятая", {" .точка", " \\слеш", " ,запятая"}, false},
      {"an inner empty line is a blank, outer ones go", "\n\nраз\n\nдва\n\n", {"раз", " ", "два"}, false},
      {"a long line wraps between words",
       std::string(60, 'a') + " " + std::string(20, 'b'), {std::string(60, 'a'), std::string(20, 'b')}, false},
      {"a text of 250 with its line ends stays", L61 + "\n" + L61 + "\n" + L61 + "\n" + L61 + "\nz",
       {L61, L61, L61, L61, "z"}, false},
      {"a longer text is cut to 250 and reported", L61 + "\n" + L61 + "\n" + L61 + "\n" + L61 + "\nzz",
       {L61, L61, L61, L61, "…"}, true},
      {"a word longer than a line is broken", long300,
       {std::string(70, 'x'), std::string(70, 'x'), std::string(70, 'x'), std::string(35, 'x') + "…"}, true},
      {"characters of Windows-1251 are kept", "€ № «» — … ё Ё", {"€ № «» — … ё Ё"}, false},
      {"other characters become ? and are reported", "2 ≥ 1 ☺", {"2 ? 1 ?"}, true},
      {"control characters go and are reported", std::string("a\x1a") + "b\tc", {"ab c"}, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SourceBank bank;
    bank.questions = {Choice(row.text, {{"a", 100}, {"b", 0}})};
    const FittedTest test = FitAndLoad(bank);
    std::string expected;
    for (const auto& line : row.stored) expected += Ansi(line) + CR;
    EXPECT_EQ(test_::Questions[1].Text.Str(), expected);
    EXPECT_EQ(!test.changed.empty(), row.reported);
    EXPECT_EQ(import::ExitCode(test), row.reported ? 1 : 0);
  }
}

TEST_F(FittingTest, AnswersKeepToTheFormat) {
  SourceBank bank;
  // One answer for each rule: a leading dot, an empty text, one too long and one of two lines.
  // Unlike a question's text, the 250 letters are not broken into lines of 70.
  bank.questions = {Choice("Q", {{".5", 100}, {"", 0}, {std::string(250, 'z'), 0}, {"раз\nдва", 0}})};
  const FittedTest test = FitAndLoad(bank);
  const auto& q = test_::Questions[1];
  ASSERT_EQ(q.AnswerCount, 4);
  EXPECT_EQ(q.Answers[1].Str(), " .5" + CR);
  EXPECT_EQ(q.Answers[2].Str(), " " + CR);
  // 198 letters, the ellipsis as its single Windows-1251 byte and the CR make 200. Uncut, the 250
  // letters and the CR are the 251 of the message.
  EXPECT_EQ(q.Answers[3].Str(), std::string(198, 'z') + "\x85" + CR);
  EXPECT_EQ(q.Answers[4].Str(), Ansi("раз") + CR + Ansi("два") + CR);
  ASSERT_EQ(test.changed.size(), 1u);
  EXPECT_EQ(test.changed[0].what, "ответ 3 длиннее 200 символов (251 с концами строк) и сокращён до 200");
}

TEST_F(FittingTest, FirstPictureIsTheQuestionsOthersAreReported) {
  SourceQuestion q = Choice("Q", {{"a", 100}, {"b", 0}}, "Рисунки");
  // Empty bytes mean that the bank names the picture without containing it. The fitting goes on
  // past such a picture and past a damaged one, so the third becomes the question's.
  q.pictures = {{"gone.png", ""}, {"broken.png", "bad"}, {"first.png", "PIC1"}, {"second.png", "PIC2"}};
  SourceBank bank;
  bank.questions = {Choice("plain", {{"a", 100}, {"b", 0}}), q};
  made.clear();
  const FittedTest test = FitAndLoad(bank);
  EXPECT_EQ(test_::Questions[1].ImageFile.Str(), "");
  // The file is called after the question's number in the test, 2 here, and the test names it with
  // its folder.
  EXPECT_EQ(test_::Questions[2].ImageFile.Str(), "image\\q2.bmp");
  EXPECT_EQ(test.pictures, (std::vector<std::string>{"q2.bmp"}));
  // Once a picture is found the rest are not prepared, so PIC2 does not reach Prepare.
  EXPECT_EQ(made, (std::vector<std::string>{"PIC1"}));
  std::vector<std::string> what;
  for (const auto& line : test.changed) what.push_back(line.what);
  EXPECT_EQ(what, (std::vector<std::string>{"рисунок «gone.png» не перенесён: его нет в файле банка",
                                            "рисунок «broken.png» не перенесён: файл рисунка повреждён",
                                            "рисунок «second.png» не перенесён: в тесте у вопроса один рисунок"}));
}

TEST_F(FittingTest, MoreThanFiftyQuestionsWriteNothingUnlessChosen) {
  SourceBank bank;
  for (int i = 0; i < 60; ++i) {
    bank.questions.push_back(Choice("Q" + std::to_string(i), {{"a", 100}, {"b", 0}}));
    bank.questions.back().category = i < 35 ? "Физика" : "Химия";
  }
  const FittedTest refused = FitAndLoad(bank);
  // Exit code 2 means that nothing is written, while 1 means a test written with losses.
  EXPECT_EQ(import::ExitCode(refused), 2);
  EXPECT_EQ(refused.refusal,
            "В банке 60 вопросов, которые можно перенести, а в тесте их может быть не больше 50. Выберите часть: "
            "--category ИМЯ берёт вопросы одной категории («Физика» — 35, «Химия» — 25), --first N — первые N "
            "вопросов.");
  Options byCategory;
  byCategory.category = "Химия";
  const FittedTest chemistry = FitAndLoad(bank, byCategory);
  EXPECT_EQ(chemistry.questions.size(), 25u);
  // Questions left behind by the user's own choice are counted but are no loss, so the exit code
  // stays 0. The first one taken, Q35, becomes question 1.
  EXPECT_EQ(chemistry.notChosen, 35);
  EXPECT_EQ(import::ExitCode(chemistry), 0);
  EXPECT_EQ(test_::Questions[1].Text.Str(), "Q35" + CR);
  Options first;
  first.first = 50;
  EXPECT_EQ(FitAndLoad(bank, first).questions.size(), 50u);
  Options missing;
  missing.category = "Биология";
  EXPECT_EQ(FitAndLoad(bank, missing).refusal, "В банке нет вопросов категории «Биология».");
}

TEST_F(FittingTest, CategoriesMatchWholeParts) {
  // The name asked for has to be a whole part between slashes, at any of the depths tried, and
  // what lies below it comes along. Физика2 merely begins with the name, so it stays out.
  const struct {
    const char* category;
    bool in;
  } rows[] = {{"Физика", true}, {"Физика/Механика", true}, {"Курс/Физика", true},
              {"Курс/Физика/Оптика", true}, {"Физика2", false}, {"Астрофизика", false}};
  SourceBank bank;
  for (const auto& row : rows) {
    bank.questions.push_back(Choice(row.category, {{"a", 100}, {"b", 0}}));
    bank.questions.back().category = row.category;
  }
  Options options;
  options.category = "Физика";
  const FittedTest test = FitAndLoad(bank, options);
  int q = 0;
  for (const auto& row : rows) {
    if (!row.in) continue;
    EXPECT_EQ(test_::Questions[++q].Text.Str(), Ansi(row.category) + CR);
  }
  EXPECT_EQ(test_::LoadedCount, q);
}

TEST_F(FittingTest, OptionsSetTheTestsValues) {
  SourceBank bank;
  for (int i = 0; i < 20; ++i) bank.questions.push_back(Choice("Q", {{"a", 100}, {"b", 0}}));
  Options options;
  options.ask = 10;
  options.minutes = 15;
  options.intro = "Контрольная по физике.\n.начало";
  // Limits are percents of the ten questions asked, rounded up: 90 gives 9, 75 gives 7.5 and so 8,
  // 60 gives 6. The worst grade starts from 0.
  options.gradePercents = {90, 75, 60};
  FitAndLoad(bank, options);
  EXPECT_EQ(test_::AskCount, 10);
  EXPECT_EQ(test_::TimeLimit, 15);
  EXPECT_EQ(test_::IntroText, Ansi("Контрольная по физике.") + CR + Ansi(" .начало") + CR);
  EXPECT_EQ(test_::Thresholds[1], 9);
  EXPECT_EQ(test_::Thresholds[2], 8);
  EXPECT_EQ(test_::Thresholds[3], 6);
  EXPECT_EQ(test_::Thresholds[4], 0);
  EXPECT_EQ(test_::ThresholdTexts[1], Ansi("Отлично"));

  // The bank holds 20, so the fitting lowers the count itself. The loader then finds matching
  // numbers and shows no message, while the change is reported and makes the exit code 1.
  options.ask = 30;
  const FittedTest clamped = FitAndLoad(bank, options);
  EXPECT_EQ(test_::AskCount, 20);
  EXPECT_EQ(messages_, 0);
  EXPECT_EQ(import::ExitCode(clamped), 1);
}

TEST_F(FittingTest, EveryGradeHasAReachableTotalOrTheReportSaysWhichHasNone) {
  SourceBank bank;
  for (int i = 0; i < 20; ++i) bank.questions.push_back(Choice("Q", {{"a", 100}, {"b", 0}}));
  const struct {
    const char* name;
    int ask;
    // Left unset, the limits may be spread to keep grades apart: three questions give 3, 2, 1,
    // where 85, 70 and 50 percent would give 3, 3, 2. Percents that are given are kept even when
    // their limits meet.
    std::optional<std::vector<int>> percents;
    // From the best grade to the worst. A grade whose limit equals the one above has no total
    // left: with 2, 1, 1, 0 a total of 1 already earns grade 4, so grade 3 cannot be had.
    std::vector<int> limits;
    std::string warning;  // empty: none
  } rows[] = {
      {"three questions by default reach all four grades", 3, std::nullopt, {3, 2, 1, 0}, ""},
      {"four questions by default", 4, std::nullopt, {4, 3, 2, 0}, ""},
      {"twenty questions by default keep the percents", 20, std::nullopt, {17, 14, 10, 0}, ""},
      {"two questions cannot tell four grades", 2, std::nullopt, {2, 1, 1, 0},
       "при 2 вопросах оценку 3 не получить ни при какой сумме баллов: чтобы различались все четыре оценки, "
       "задайте хотя бы 3 вопроса"},
      {"one question", 1, std::nullopt, {1, 1, 1, 0}, "при 1 вопросе оценки 4 и 3 не получить"},
      {"given limits that meet", 10, std::vector<int>{80, 80}, {8, 8, 8, 0},
       "при 10 вопросах оценку 4 не получить ни при какой сумме баллов"},
      {"given limits that round together", 3, std::vector<int>{85, 70, 50}, {3, 3, 2, 0}, "оценку 4 не получить"},
      {"a grade not given is no warning", 10, std::vector<int>{60}, {6, 6, 6, 0}, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Options options;
    options.ask = row.ask;
    options.gradePercents = row.percents;
    const FittedTest test = FitAndLoad(bank, options);
    EXPECT_EQ((std::vector<int>{test_::Thresholds[1], test_::Thresholds[2], test_::Thresholds[3], test_::Thresholds[4]}),
              row.limits);
    const std::string report = import::ImportReport(test, "out");
    if (row.warning.empty()) {
      EXPECT_TRUE(test.warnings.empty()) << report;
    } else {
      ASSERT_EQ(test.warnings.size(), 1u) << report;
      EXPECT_NE(report.find("«пороги оценок»: при "), std::string::npos) << report;
      EXPECT_NE(test.warnings[0].what.find(row.warning), std::string::npos) << test.warnings[0].what;
      EXPECT_NE(report.find("Обратите внимание (1):"), std::string::npos) << report;
    }
    EXPECT_EQ(import::ExitCode(test), 0) << "nothing of the bank is lost";
  }
}

TEST(Grades, ParsedAndTurnedIntoLimits) {
  // Percents start with grade 5 and go down; they may repeat but not rise, and must lie within 0
  // to 100. Grade 2 takes none, being what remains below the others. A text that breaks a rule
  // gives nullopt, not a partial list.
  const struct {
    const char* text;
    std::optional<std::vector<int>> percents;
  } rows[] = {
      {"5:85,4:70,3:50", std::vector<int>{85, 70, 50}},
      {"5:100", std::vector<int>{100}},
      {"5:80,4:80", std::vector<int>{80, 80}},
      {"4:70", std::nullopt},
      {"5:50,4:70", std::nullopt},
      {"5:85,4:70,3:50,2:10", std::nullopt},
      {"5:101", std::nullopt},
      {"5:-1", std::nullopt},
      {"5:x", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& row : rows) EXPECT_EQ(import::ParseGrades(row.text), row.percents) << row.text;
  EXPECT_EQ(import::Thresholds({85, 70, 50}, 20), (std::vector<int>{17, 14, 10, 0}));
  // Rounded up from 5.95, 4.9 and 3.5.
  EXPECT_EQ(import::Thresholds({85, 70, 50}, 7), (std::vector<int>{6, 5, 4, 0}));
  // A grade not given is never reached: below the lowest one given comes the worst.
  EXPECT_EQ(import::Thresholds({60}, 10), (std::vector<int>{6, 6, 6, 0}));
}

}  // namespace

namespace {

// A bank of categories in the order given, each question's first answer right.
SourceBank Categorised(const std::vector<std::pair<std::string, int>>& categories) {
  // The categories are a list of pairs, not a map, so they keep their order and one may come
  // twice. The numbers in the texts start again at 1 for each pair.
  SourceBank bank;
  for (const auto& [category, count] : categories)
    for (int i = 1; i <= count; ++i) {
      bank.questions.push_back(Choice(category + " " + std::to_string(i), {{"a", 100}, {"b", 0}, {"c", 0}}));
      bank.questions.back().category = category;
    }
  return bank;
}

struct SectionRow {
  const char* name;
  std::vector<std::pair<std::string, int>> bank;
  // The count to ask from each category, unset for none. askIn gives a count to a category by
  // name; a category with neither asks all its questions.
  std::optional<int> perCategory;
  std::map<std::string, int> askIn;
  std::vector<std::string> titles;
  std::vector<std::vector<int>> questions;
  std::vector<int> asks;
  int changed;  // report lines for sections asked too many
};

class CategorySections : public FittingTest, public testing::WithParamInterface<SectionRow> {};

// The options file written is read back by the program's own reader, and the
// test loads with it into the sections the bank's categories make.
TEST_P(CategorySections, BecomeTheOptionsFilesSections) {
  const SectionRow& row = GetParam();
  Options options;
  options.askPerCategory = row.perCategory;
  options.askIn = row.askIn;
  // FitAndLoad would load without options, so the steps are taken one by one here and the options
  // read back go to the loader.
  const FittedTest test = import::FitTest(Categorised(row.bank), options, Prepare);
  ASSERT_TRUE(test.refusal.empty()) << test.refusal;
  EXPECT_EQ(static_cast<int>(test.changed.size()), row.changed);
  const test_::OptionsReading read = test_::ReadTestOptions(import::OptionsFileBytes(test));
  for (const test_::OptionsMistake& m : read.mistakes) ADD_FAILURE() << test_::OptionsMistakeText(m);
  std::vector<std::string> titles;
  std::vector<std::vector<int>> questions;
  std::vector<int> asks;
  int sum = 0;
  for (const test_::Section& s : read.options.sections) {
    titles.push_back(s.title);
    questions.push_back(s.Questions());
    asks.push_back(s.ask);
    sum += s.ask;
  }
  EXPECT_EQ(titles, row.titles);
  EXPECT_EQ(questions, row.questions);
  EXPECT_EQ(asks, row.asks);
  EXPECT_EQ(test.ask, sum);
  test_::ResetBank();
  platform::TextFile file(import::TestFileBytes(test));
  test_::LoadTest(file, nullptr, &read.options);
  EXPECT_EQ(test_::AskCount, sum);
  // The loader shows a message when a section asks for more than it holds. The fitting has lowered
  // such counts already, so none may come.
  EXPECT_EQ(messages_, 0);
}

// Геометрия picks out Курс/Геометрия by its last part, while Алгебра, given no count, asks both
// its questions. In the third row A holds 1 of the 2 wanted, so 1 is asked and one change
// reported. In the last, a title that repeats another in different letter case gets a number after
// it.
INSTANTIATE_TEST_SUITE_P(
    Rows, CategorySections,
    testing::Values(
        SectionRow{"two_from_each", {{"Физика", 3}, {"Химия", 4}}, 2, {}, {"Физика", "Химия"}, {{1, 2, 3}, {4, 5, 6, 7}},
                   {2, 2}, 0},
        SectionRow{"a_category_of_its_own_count_and_the_rest_all",
                   {{"Курс/Алгебра", 2}, {"Курс/Геометрия", 3}}, std::nullopt, {{"Геометрия", 1}},
                   {"Курс/Алгебра", "Курс/Геометрия"}, {{1, 2}, {3, 4, 5}}, {2, 1}, 0},
        SectionRow{"more_than_a_category_holds_asks_all_and_is_reported", {{"A", 1}, {"B", 3}}, 2, {},
                   {"A", "B"}, {{1}, {2, 3, 4}}, {1, 2}, 1},
        SectionRow{"no_category_and_names_differing_in_case_only", {{"", 2}, {"Тема", 1}, {"ТЕМА", 1}}, 1, {},
                   {"Без категории", "Тема", "ТЕМА 2"}, {{1, 2}, {3}, {4}}, {1, 1, 1}, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(FittingTest, ACategoryComingBackAddsToItsSection) {
  SourceBank bank = Categorised({{"A", 2}, {"B", 1}, {"A", 1}});
  Options options;
  // A holds questions 1, 2 and 4, so its section lists a range and a single number and can give
  // all 3.
  options.askPerCategory = 3;
  const FittedTest test = import::FitTest(bank, options, Prepare);
  const std::string bytes = import::OptionsFileBytes(test);
  EXPECT_NE(bytes.find("раздел: A\r\nвопросы: 1-2, 4\r\nзадать: 3\r\n"), std::string::npos) << bytes;
  // The file begins with the UTF-8 byte order mark, which the program's reader accepts.
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
}

TEST_F(FittingTest, TheBanksShuffleShufflesTheTestsAnswers) {
  SourceBank bank = Categorised({{"", 3}});
  FittedTest test = import::FitTest(bank, {}, Prepare);
  EXPECT_EQ(import::OptionsFileBytes(test), "") << "no sections and no shuffle: no options file";
  // One question wants shuffling, one forbids it and the third says nothing. The options have one
  // switch for the whole test, so a single wish turns it on, and the question that forbids it is
  // counted in a warning.
  bank.questions[0].shuffleAnswers = true;
  bank.questions[1].shuffleAnswers = false;
  test = import::FitTest(bank, {}, Prepare);
  const test_::OptionsReading read = test_::ReadTestOptions(import::OptionsFileBytes(test));
  EXPECT_TRUE(read.mistakes.empty());
  EXPECT_TRUE(read.options.shuffleAnswers);
  EXPECT_TRUE(read.options.sections.empty());
  ASSERT_EQ(test.warnings.size(), 1u);
  EXPECT_EQ(test.warnings[0].what,
            "в банке у 1 вопросов порядок ответов постоянный, а в тесте ответы перемешиваются у всех, кроме закреплённых");
}

}  // namespace
