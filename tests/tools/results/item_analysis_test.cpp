// The item analysis of a class small enough to work out by hand, every figure
// worked out below, and the flags at the edges of their thresholds; the key
// read from the test file only when it is the very test.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis.h"
#include "platform/runtime/digest.h"
#include "test_key.h"

namespace {

// Question 1: answer 1 scores 1, answers 2 and 3 nothing. Question 2 is
// weighted: answer 2 scores 2, answer 3 scores 1. Question 3: only answer 2
// of four scores.
const TestKey kKey = {{1, {1, 0, 0}}, {2, {0, 2, 1}}, {3, {0, 1, 0, 0}}};

// An attempt that answered every question asked, each (number, answer) in
// turn, scored by the key.
Attempt Answered(const std::vector<std::pair<int, int>>& answers, const TestKey& key, int grade = 3) {
  Attempt a;
  a.finished = true;
  a.asked = a.answered = static_cast<int>(answers.size());
  a.grade = grade;
  int position = 0;
  for (const auto& [number, answer] : answers) {
    const int score = key.at(number)[static_cast<std::size_t>(answer - 1)];
    a.questions.push_back({++position, number, "Вопрос " + std::to_string(number), answer, "", score});
    a.points += score;
  }
  return a;
}

// Five students, answers and scores (question 1, 2, 3) and totals:
//   A: 1 2 2 -> 1 2 1 = 4   grade 5
//   B: 1 3 1 -> 1 1 0 = 2   grade 3
//   C: 3 2 2 -> 0 2 1 = 3   grade 4
//   D: 1 1 3 -> 1 0 0 = 1   grade 2
//   E: 2 1 1 -> 0 0 0 = 0   grade 2
std::vector<Attempt> SmallClass() {
  return {Answered({{1, 1}, {2, 2}, {3, 2}}, kKey, 5), Answered({{1, 1}, {2, 3}, {3, 1}}, kKey, 3),
          Answered({{1, 3}, {2, 2}, {3, 2}}, kKey, 4), Answered({{1, 1}, {2, 1}, {3, 3}}, kKey, 2),
          Answered({{1, 2}, {2, 1}, {3, 1}}, kKey, 2)};
}

const AnswerChoice& Choice(const QuestionAnalysis& q, int answer) {
  for (const AnswerChoice& c : q.choices)
    if (c.answer == answer) return c;
  ADD_FAILURE() << "no answer " << answer << " to question " << q.number;
  return q.choices.front();
}

TEST(ItemAnalysis, EveryFigureOfTheSmallClassAsWorkedOutByHand) {
  const TestAnalysis test = AnalyseTest(SmallClass(), &kKey);
  EXPECT_EQ(test.attempts, 5);
  // Totals 4 2 3 1 0: mean 10 / 5 = 2, median 2; squared deviations 4+0+1+1+4
  // = 10, over s - 1 = 4 is 2.5, whose root is 1.5811.
  EXPECT_DOUBLE_EQ(*test.totals.mean, 2.0);
  EXPECT_DOUBLE_EQ(*test.totals.median, 2.0);
  EXPECT_NEAR(*test.totals.deviation, 1.5811, 1e-4);
  // Grades 5 3 4 2 2: mean 16 / 5 = 3.2, median 3; deviations 1.8 -0.2 0.8
  // -1.2 -1.2 squared 3.24+0.04+0.64+1.44+1.44 = 6.8, / 4 = 1.7, root 1.3038.
  EXPECT_DOUBLE_EQ(*test.grades.mean, 3.2);
  EXPECT_DOUBLE_EQ(*test.grades.median, 3.0);
  EXPECT_NEAR(*test.grades.deviation, 1.3038, 1e-4);
  EXPECT_EQ(test.totalCounts, (std::map<long, long>{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}));
  // Above the median 2: A and C; below: D and E; B, at the median, in neither.
  EXPECT_EQ(test.upper, 2);
  EXPECT_EQ(test.lower, 2);
  ASSERT_EQ(test.questions.size(), 3u);

  struct Expected {
    long seen;
    int highest;
    double facility, discrimination;
  };
  // With x the question's score, y the rest of the total, s = 5, and
  // r = (s Sxy - Sx Sy) / sqrt((s Sxx - Sx^2)(s Syy - Sy^2)):
  // 1: x 1 1 0 1 0, y 3 1 3 0 0: Sx 3, Sxx 3, Sy 7, Syy 19, Sxy 4;
  //    facility 3 / (5 * 1) = 60 %; r = (20 - 21) / sqrt(6 * 46) = -1 / 16.613 = -0.0602.
  // 2: x 2 1 2 0 0, y 2 1 1 1 0: Sx 5, Sxx 9, Sy 5, Syy 7, Sxy 7;
  //    facility 5 / (5 * 2) = 50 %; r = (35 - 25) / sqrt(20 * 10) = 0.7071.
  // 3: x 1 0 1 0 0, y 3 2 2 1 0: Sx 2, Sxx 2, Sy 8, Syy 18, Sxy 5;
  //    facility 2 / 5 = 40 %; r = (25 - 16) / sqrt(6 * 26) = 9 / 12.49 = 0.7206.
  const Expected expected[] = {{5, 1, 60.0, -6.0193}, {5, 2, 50.0, 70.7107}, {5, 1, 40.0, 72.0577}};
  for (std::size_t i = 0; i < 3; ++i) {
    const QuestionAnalysis& q = test.questions[i];
    SCOPED_TRACE("question " + std::to_string(q.number));
    EXPECT_EQ(q.number, static_cast<int>(i + 1));
    EXPECT_EQ(q.seen, expected[i].seen);
    EXPECT_EQ(q.highest, expected[i].highest);
    EXPECT_TRUE(q.highestFromFile);
    EXPECT_NEAR(*q.facility, expected[i].facility, 1e-9);
    EXPECT_NEAR(*q.discrimination, expected[i].discrimination, 1e-4);
    EXPECT_EQ(q.upperSeen, 2);
    EXPECT_EQ(q.lowerSeen, 2);
    // Five answers are too few to flag even question 1's negative r.
    EXPECT_EQ(FlagTexts(q), std::vector<std::string>{"мало ответов"});
  }

  // Who chose what, all (upper half, lower half):
  // 1: answer 1 A B D: 3 (A; D), answer 2 E: 1 (-; E), answer 3 C: 1 (C; -).
  //    Answer 3 is wrong and the upper half chose it more: 1 of 2 against 0 of 2.
  // 2: answer 1 D E: 2 (-; D E), answer 2 A C: 2 (A C; -), answer 3 B: 1 (-; -).
  // 3: answer 1 B E: 2 (-; E), answer 2 A C: 2 (A C; -), answer 3 D: 1 (-; D),
  //    answer 4 nobody.
  struct Chosen {
    int question, answer, score;
    long all, upper, lower;
  };
  const Chosen chosen[] = {{1, 1, 1, 3, 1, 1}, {1, 2, 0, 1, 0, 1}, {1, 3, 0, 1, 1, 0},
                           {2, 1, 0, 2, 0, 2}, {2, 2, 2, 2, 2, 0}, {2, 3, 1, 1, 0, 0},
                           {3, 1, 0, 2, 0, 1}, {3, 2, 1, 2, 2, 0}, {3, 3, 0, 1, 0, 1},
                           {3, 4, 0, 0, 0, 0}};
  for (const Chosen& c : chosen) {
    SCOPED_TRACE("question " + std::to_string(c.question) + " answer " + std::to_string(c.answer));
    const AnswerChoice& choice = Choice(test.questions[static_cast<std::size_t>(c.question - 1)], c.answer);
    EXPECT_EQ(choice.score, c.score);
    EXPECT_EQ(choice.all, c.all);
    EXPECT_EQ(choice.upper, c.upper);
    EXPECT_EQ(choice.lower, c.lower);
  }
  EXPECT_EQ(test.questions[0].upperFavoured, std::vector<int>{3});
  EXPECT_TRUE(test.questions[0].unchosen.empty());
  EXPECT_TRUE(test.questions[1].upperFavoured.empty());
  EXPECT_EQ(test.questions[2].unchosen, std::vector<int>{4});
  EXPECT_TRUE(test.questions[2].upperFavoured.empty());

  // Each question seen by 5 of the 5 asked three: fewer than 10.
  EXPECT_FALSE(test.alpha);
  EXPECT_EQ(test.alphaMissing, "вопрос 1 видели 5 попыток из тех, кому задано 3 вопросов, а нужно не меньше 10");
}

TEST(ItemAnalysis, TheClassTwiceOverGivesAlphaAndFlags) {
  std::vector<Attempt> twice = SmallClass();
  for (const Attempt& a : SmallClass()) twice.push_back(a);
  const TestAnalysis test = AnalyseTest(twice, &kKey);
  // n = 10, item variances (Sxx - Sx^2 / n) / (n - 1): question 1 (6 - 36/10) / 9
  // = 2.4 / 9, question 2 (18 - 100/10) / 9 = 8 / 9, question 3 (4 - 16/10) / 9
  // = 2.4 / 9; their sum 12.8 / 9. Totals: sum 20, squares 60, variance
  // (60 - 400/10) / 9 = 20 / 9. Alpha = 100 * 3/2 * (1 - 12.8/20) = 54.
  ASSERT_TRUE(test.alpha);
  EXPECT_NEAR(*test.alpha, 54.0, 1e-9);
  EXPECT_EQ(test.alphaQuestions, 3);
  EXPECT_EQ(test.alphaAttempts, 10);
  // Doubling changes no facility and no correlation, but now s = 10: question
  // 1's negative discrimination is flagged, the others are not.
  EXPECT_NEAR(*test.questions[0].discrimination, -6.0193, 1e-4);
  EXPECT_EQ(FlagTexts(test.questions[0]), std::vector<std::string>{"вероятно, ошибка в ключе"});
  EXPECT_TRUE(FlagTexts(test.questions[1]).empty());
  EXPECT_TRUE(FlagTexts(test.questions[2]).empty());
}

// One question is examined; the second only makes up the rest of the total:
// its answer y + 1 scores y.
const TestKey kEdgeKey = {{1, {1, 0}}, {2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}};

std::vector<Attempt> ScoresAndRests(const std::vector<std::pair<int, int>>& pairs) {
  std::vector<Attempt> attempts;
  for (const auto& [x, y] : pairs) attempts.push_back(Answered({{1, x == 1 ? 1 : 2}, {2, y + 1}}, kEdgeKey));
  return attempts;
}

// x in order with the rests y given, cycled.
std::vector<std::pair<int, int>> Pairs(int ones, int zeros) {
  std::vector<std::pair<int, int>> pairs;
  for (int i = 0; i < ones + zeros; ++i) pairs.emplace_back(i < ones ? 1 : 0, i % 4);
  return pairs;
}

TEST(ItemAnalysis, FlagsAtTheEdgesOfTheirThresholds) {
  struct Row {
    const char* name;
    std::vector<std::pair<int, int>> pairs;
    std::vector<std::string> flags;
  };
  const Row rows[] = {
      // Nobody right: facility 0, flagged from s = 10 only.
      {"nine_attempts_are_too_few", Pairs(0, 9), {"мало ответов"}},
      {"ten_attempts_are_enough", Pairs(0, 10), {"слишком трудный"}},
      // 1 of 10 is 10 % exactly; 1 of 11 is 9.09 %. Both discriminate well,
      // the one right having the largest rest (y cycles 0 1 2 3).
      {"facility_of_10_percent_stands",
       {{1, 3}, {0, 0}, {0, 1}, {0, 2}, {0, 0}, {0, 1}, {0, 2}, {0, 0}, {0, 1}, {0, 2}},
       {}},
      {"facility_under_10_percent",
       {{1, 3}, {0, 0}, {0, 1}, {0, 2}, {0, 0}, {0, 1}, {0, 2}, {0, 0}, {0, 1}, {0, 2}, {0, 0}},
       {"слишком трудный"}},
      // 19 of 20 is 95 % exactly; 20 of 21 is 95.2 %; the one wrong has the
      // smallest rest.
      {"facility_of_95_percent_stands",
       {{0, 0}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3},
        {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}},
       {}},
      {"facility_over_95_percent",
       {{0, 0}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3},
        {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}},
       {"слишком лёгкий"}},
      // x 1 1 1 1 1 with y 6 4 3 0 0, x 0 0 0 0 0 with y 4 1 1 1 0: s 10, Sx 5,
      // Sxx 5, Sy 20, Syy 80, Sxy 13; r = (130 - 100) / sqrt(25 * 400) = 0.3.
      {"discrimination_of_30_stands",
       {{1, 6}, {1, 4}, {1, 3}, {1, 0}, {1, 0}, {0, 4}, {0, 1}, {0, 1}, {0, 1}, {0, 0}},
       {}},
      // The 3 taken down to 2: Sy 19, Syy 75, Sxy 12;
      // r = (120 - 95) / sqrt(25 * 389) = 0.2535.
      {"discrimination_under_30",
       {{1, 6}, {1, 4}, {1, 2}, {1, 0}, {1, 0}, {0, 4}, {0, 1}, {0, 1}, {0, 1}, {0, 0}},
       {"стоит проверить"}},
      // x 1 for y 0 3 3 4 0 3 2 1, x 0 for y 4 0: Sx 8, Sxx 8, Sy 20, Sxy 16;
      // r = (160 - 160) / ... = 0: not negative, but under 30.
      {"discrimination_of_0_is_not_negative",
       {{1, 0}, {1, 3}, {1, 3}, {1, 4}, {1, 0}, {1, 3}, {1, 2}, {1, 1}, {0, 4}, {0, 0}},
       {"стоит проверить"}},
      // The last two rests swapped for 1 and 4 with x 1 y 1 made 0: Sxy 15,
      // r = (150 - 160) / sqrt(16 * 240) = -0.16.
      {"negative_discrimination",
       {{1, 0}, {1, 3}, {1, 3}, {1, 4}, {1, 0}, {1, 3}, {1, 2}, {1, 0}, {0, 4}, {0, 1}},
       {"вероятно, ошибка в ключе"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TestAnalysis test = AnalyseTest(ScoresAndRests(row.pairs), &kEdgeKey);
    ASSERT_FALSE(test.questions.empty());
    EXPECT_EQ(test.questions.front().seen, static_cast<long>(row.pairs.size()));
    EXPECT_EQ(FlagTexts(test.questions.front()), row.flags);
  }
  EXPECT_NEAR(*AnalyseTest(ScoresAndRests(rows[6].pairs), &kEdgeKey).questions.front().discrimination, 30.0,
              1e-9);
}

TEST(ItemAnalysis, WithoutTheTestFileTheHighestScoreAndAnswersAreTheRecordsOwn) {
  // Nobody chose answer 2 of question 2, the one scoring 2: the records only
  // show 1 as its highest score, and answers up to the highest chosen.
  std::vector<Attempt> attempts = {Answered({{2, 3}}, kKey), Answered({{2, 1}}, kKey)};
  const TestAnalysis observed = AnalyseTest(attempts, nullptr);
  const QuestionAnalysis& q = observed.questions.front();
  EXPECT_FALSE(q.highestFromFile);
  EXPECT_EQ(q.highest, 1);
  EXPECT_DOUBLE_EQ(*q.facility, 50.0);  // 1 / (2 * 1)
  EXPECT_EQ(q.unchosen, std::vector<int>{2});
  EXPECT_FALSE(Choice(q, 2).score);
  // The file says 2: facility 1 / (2 * 2) = 25 %.
  const TestAnalysis fromFile = AnalyseTest(attempts, &kKey);
  const QuestionAnalysis& keyed = fromFile.questions.front();
  EXPECT_TRUE(keyed.highestFromFile);
  EXPECT_DOUBLE_EQ(*keyed.facility, 25.0);
  EXPECT_EQ(Choice(keyed, 2).score, 2);
}

TEST(ItemAnalysis, AlphaNeedsAttemptsThatAnsweredAllTheyWereAsked) {
  Attempt cut = Answered({{1, 1}}, kKey);
  cut.asked = 3;  // time ran out after the first of three
  const TestAnalysis test = AnalyseTest({cut}, &kKey);
  EXPECT_FALSE(test.alpha);
  EXPECT_EQ(test.alphaMissing, "ни одна попытка не ответила на все заданные ей вопросы");
  EXPECT_TRUE(AnalyseTest({}, &kKey).questions.empty());
}

}  // namespace

// The test file a record names, read only when it is the very test.
TEST(TestKeyFile, TheKeyIsReadOnlyFromTheVeryTest) {
  char pattern[] = "/tmp/kvarel-key-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path folder = pattern;
  const auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
    return (folder / name).string();
  };
  // Two questions: answers scoring 0, 2 and 1, then 1 and 0.
  const std::string test =
      "Intro\r\n.\r\nA\r\n3\r\n.\r\nTime\r\n10\r\nCount\r\n2\r\nQuestions\r\nQ1\r\n.\r\na\r\n,0\r\nb\r\n,2\r\nc\r\n.1\r\n"
      "Q2\r\n.\r\nyes\r\n,1\r\nno\r\n.0\r\n";
  const std::string good = write("Test.tst", test);
  const std::string sha = platform::Sha256Hex(test);
  // A file that does not load, named by its own SHA-256.
  const std::string broken = write("broken.tst", "Intro\r\n");
  const std::string pipe = (folder / "pipe.tst").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  struct Row {
    const char* name;
    std::string path, sha256;
    std::optional<TestKey> key;
  };
  const Row rows[] = {
      {"the_very_test", good, sha, TestKey{{1, {0, 2, 1}}, {2, {1, 0}}}},
      {"another_test_at_the_path", good, platform::Sha256Hex(test + "x"), std::nullopt},
      {"no_file_at_the_path", (folder / "gone.tst").string(), sha, std::nullopt},
      {"a_folder", folder.string(), sha, std::nullopt},
      {"a_pipe_is_not_waited_on", pipe, sha, std::nullopt},
      {"a_file_that_does_not_load", broken, platform::Sha256Hex("Intro\r\n"), std::nullopt},
      {"a_record_without_its_tests_hash", good, "", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ReadTestKey(row.path, row.sha256), row.key);
  }
  std::filesystem::remove_all(folder);
}

#include "analysis_html.h"

namespace {

// The small class drawn from two sections: questions 1 and 2 from «Алгебра»,
// question 3 from «Геометрия»; each student saw the answers in an order of
// their own. By hand:
//   Алгебра: points 3, 2, 2, 1, 0 = 8 over 5 attempts, mean 1.6; the most
//            per attempt 1 + 2 = 3; share 8 of 15 = 53.33 %.
//   Геометрия: points 1, 0, 1, 0, 0 = 2, mean 0.4; the most 1; share 40 %.
std::vector<Attempt> SectionedClass() {
  std::vector<Attempt> attempts = SmallClass();
  int shown = 0;
  for (Attempt& a : attempts)
    for (records::RecordedQuestion& q : a.questions) {
      q.section = q.number < 3 ? "Алгебра" : "Геометрия";
      q.shown = 1 + shown++ % 3;
    }
  return attempts;
}

TEST(ItemAnalysis, PerSectionFiguresAsWorkedOutByHand) {
  const TestAnalysis test = AnalyseTest(SectionedClass(), &kKey);
  ASSERT_EQ(test.sections.size(), 2u);
  const SectionAnalysis& algebra = test.sections[0];
  EXPECT_EQ(algebra.title, "Алгебра");
  EXPECT_EQ(algebra.attempts, 5);
  EXPECT_EQ(algebra.questions, (std::vector<int>{1, 2}));
  EXPECT_DOUBLE_EQ(algebra.meanPoints, 1.6);
  EXPECT_DOUBLE_EQ(algebra.meanHighest, 3);
  ASSERT_TRUE(algebra.share);
  EXPECT_NEAR(*algebra.share, 53.333333, 1e-5);
  const SectionAnalysis& geometry = test.sections[1];
  EXPECT_EQ(geometry.title, "Геометрия");
  EXPECT_EQ(geometry.questions, (std::vector<int>{3}));
  EXPECT_DOUBLE_EQ(geometry.meanPoints, 0.4);
  EXPECT_DOUBLE_EQ(geometry.meanHighest, 1);
  EXPECT_DOUBLE_EQ(*geometry.share, 40);
  EXPECT_TRUE(AnalyseTest(SmallClass(), &kKey).sections.empty()) << "a test without sections has none";
}

// Each student saw the answers elsewhere on screen; the counts stay those of
// the file's answers, as the class without a shuffle gives them.
TEST(ItemAnalysis, DistractorCountsStayInTheFilesNumberingWhateverWasShown) {
  const TestAnalysis shuffled = AnalyseTest(SectionedClass(), &kKey);
  const TestAnalysis plain = AnalyseTest(SmallClass(), &kKey);
  for (std::size_t i = 0; i < plain.questions.size(); ++i)
    for (const AnswerChoice& c : plain.questions[i].choices) {
      const AnswerChoice& same = Choice(shuffled.questions[i], c.answer);
      EXPECT_EQ(std::make_tuple(same.all, same.upper, same.lower), std::make_tuple(c.all, c.upper, c.lower))
          << "question " << plain.questions[i].number << " answer " << c.answer;
    }
  EXPECT_EQ(Choice(shuffled.questions[2], 2).all, 2);
}

TEST(ItemAnalysis, TheReportGroupsTheQuestionsBySection) {
  const std::string html = AnalysisHtml(AnalyseTest(SectionedClass(), &kKey));
  const std::size_t table = html.find("<h4>Разделы</h4>");
  const std::size_t algebra = html.find("<h4>Раздел «Алгебра»</h4>");
  const std::size_t geometry = html.find("<h4>Раздел «Геометрия»</h4>");
  ASSERT_NE(table, std::string::npos);
  ASSERT_NE(algebra, std::string::npos);
  ASSERT_NE(geometry, std::string::npos);
  EXPECT_LT(table, algebra);
  EXPECT_LT(html.find("id=\"item-2\""), geometry);
  EXPECT_GT(html.find("id=\"item-3\""), geometry);
  EXPECT_NE(html.find("<td>Алгебра</td><td>1, 2</td><td>5</td><td>1,60</td><td>3,00</td><td>53,33 %</td>"),
            std::string::npos)
      << html.substr(table, 600);
  EXPECT_EQ(AnalysisHtml(AnalyseTest(SmallClass(), &kKey)).find("Раздел"), std::string::npos);
}

}  // namespace
