/*
 * Runs the checker on test files written line by line into a temporary folder and looks at its
 * warnings, its JSON and its text report. Helpers make small bitmaps, some claiming huge sizes;
 * the base fixture lays out a folder with grade pictures, writes the test beside them and checks
 * it with a fixed seed. A derived fixture adds an options file for sections and shuffled answers.
 * A check loads the test into the program's global bank, so one test compares the report with
 * those globals. Two tests are skipped where the build has no picture decoders.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "checker.h"
#include "platform/runtime/picture_formats.h"
#include "picture_lookup.h"
#include "tests/support/test_files.h"
#include "testdata/bank.h"
#include "testdata/pictures.h"
#include "testdata/sealed.h"

namespace {

namespace fs = std::filesystem;
using testfiles::Header;
using testfiles::Lines;

// A 24-bit bitmap of black pixels; with pixels false, its header alone.
std::string Bitmap(std::uint32_t width, std::uint32_t height, bool pixels = true) {
  std::string bytes;
  const auto u16 = [&bytes](std::uint32_t v) {
    bytes += static_cast<char>(v & 0xFF);
    bytes += static_cast<char>(v >> 8 & 0xFF);
  };
  const auto u32 = [&u16](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  // Each row of three bytes a pixel is padded to a multiple of four: width 3 needs 9 bytes and
  // takes 12, so a 3 x 2 picture has 24 bytes of pixels. Without pixels, width and height still
  // claim the full picture.
  const std::uint32_t pixelBytes = pixels ? (width * 3 + 3) / 4 * 4 * height : 0;
  bytes += "BM";
  u32(54 + pixelBytes);
  u32(0);
  u32(54);
  u32(40);
  u32(width);
  u32(height);
  u16(1);
  u16(24);
  for (int i = 0; i < 6; ++i) u32(0);
  return bytes + std::string(pixelBytes, '\0');
}

// An RLE4 bitmap claiming width x height with nothing but its end marker: a
// few bytes whose pixels would take gigabytes.
std::string RunLengthClaim(std::uint32_t width, std::uint32_t height) {
  std::string bytes = Bitmap(width, height, false);
  // Patching the low bytes is enough: the field at 28 held 24 and the one at 30 held 0, so their
  // higher bytes are zero already.
  bytes[28] = 4;                  // bits a pixel
  bytes[30] = 2;                  // RLE4
  bytes += std::string(64, '\0');  // sixteen colours
  // The palette of sixteen four-byte entries lies between the header and the pixels, so the pixels
  // now start at 54 + 64 = 118, which still fits the low byte of the offset field.
  bytes[10] = static_cast<char>(54 + 64);
  return bytes + std::string("\0\1", 2);
}

// Gives each test a folder of its own, with the test file at the top and the pictures in Image.
// The process number and the test's name in the path keep tests that run in parallel apart.
class CheckTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kvarel-check-" + std::to_string(::getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "Image");
    // All four grade pictures are valid from the start, so a warning about one comes from what a
    // test did to it. One name is in capitals, so the lookup must ignore letter case to find it.
    for (const char* grade : {"dog5.bmp", "DOG4.BMP", "dog3.bmp", "dog2.bmp"})
      std::ofstream(dir_ / "Image" / grade, std::ios::binary) << Bitmap(2, 2);
  }
  void TearDown() override { fs::remove_all(dir_); }
  CheckResult Check(const std::string& bytes) {
    const fs::path file = dir_ / "Test.tst";
    // The temporary stream closes the file at the end of the statement, before the checker opens
    // it. A second call overwrites the file, so one test can check several versions.
    std::ofstream(file, std::ios::binary) << bytes;
    return CheckTestFile(file.string(), 7);
  }
  bool Warned(const CheckResult& r, const std::string& fragment) {
    for (const auto& w : r.warnings)
      if (w.find(fragment) != std::string::npos) return true;
    return false;
  }
  fs::path dir_;
};

TEST_F(CheckTest, JsonHoldsTheBankDecodedWithExactKeys) {
  // The bytes are an intro in Windows-1251 ended by a dot, grade text A with limit 2, a dot
  // closing the grades, 15 for the time, 1 to ask, and the questions after Q. A comma before a
  // score means another answer follows; a dot ends the question.
  const CheckResult r = Check(Lines({"\xcf\xf0\xe8\xe2\xe5\xf2", ".", "A", "2", ".", "T", "15", "C", "1",
                                     "Q", "Q \"two\"", ".", "yes", ",1", "no", ".0"}));
  ASSERT_TRUE(r.ok);
  // The whole report is compared, so the order of keys, the escaping and the CR that loaded texts
  // keep are all fixed here. Grades not given come out as 0 and an empty text.
  EXPECT_EQ(JsonReport(r),
            "{\"ok\":true,\"error\":null,\"intro\":\"Привет\\r\",\"thresholds\":[2,0,0,0],"
            "\"thresholdTexts\":[\"A\",\"\",\"\",\"\"],\"timeLimit\":15,\"askCount\":1,\"loadedCount\":1,"
            "\"countMismatch\":false,\"order\":[1],\"questions\":[{\"text\":\"Q \\\"two\\\"\\r\","
            "\"imageFile\":\"\",\"answers\":[\"yes\\r\",\"no\\r\"],\"scores\":[1,0]}],\"warnings\":[]}\n");
}

TEST_F(CheckTest, FailedLoadHasNoQuestionsAndTheError) {
  const CheckResult r = Check(Header("1", "12z") + Lines({"Q", ".", "A", ".1"}));
  EXPECT_FALSE(r.ok);
  const std::string json = JsonReport(r);
  EXPECT_NE(json.find("\"ok\":false,\"error\":\"Invalid numeric input\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"askCount\":0,\"loadedCount\":0"), std::string::npos);
  EXPECT_NE(json.find("\"order\":[],\"questions\":[]"), std::string::npos);
}

TEST_F(CheckTest, WarnsTheAuthor) {
  std::ofstream(dir_ / "Image" / "Present.BMP", std::ios::binary) << Bitmap(3, 2);
  // Each question has its own trouble: a score of 2, a missing picture, a picture name too long,
  // and an unreadable format with an answer of 201 characters. Four questions against five to ask
  // give the count mismatch.
  const CheckResult r = Check(Header("5") +
                              Lines({"Q1", "\\present.bmp", "A", ".2",
                                     "Q2", "\\missing.bmp", "A", ".1",
                                     "Q3", "\\averyverylongname.bmp", "A", ".1",
                                     "Q4", "\\pic.gif", std::string(201, 'a'), ".1"}));
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.countMismatch);
  EXPECT_TRUE(Warned(r, "Задать нужно 5 вопросов, а в файле их 4"));
  EXPECT_FALSE(Warned(r, "Рисунок вопроса 1"));
  EXPECT_TRUE(Warned(r, "Рисунок вопроса 2 не найден: image\\missing.bmp"));
  // The stored name includes its folder: 6 characters for image and the backslash, then the first
  // 14 of the file name, make 20, so the extension falls off the end.
  EXPECT_TRUE(Warned(r, "сократится до «image\\averyverylongn» и потеряет расширение"));
  EXPECT_TRUE(Warned(r, "«image\\pic.gif»: такой формат программа не читает"));
  EXPECT_TRUE(Warned(r, "Ответ 1 вопроса 4 длиннее 200 символов"));
  EXPECT_TRUE(Warned(r, "Вопрос 1, ответ 1: балл 2"));
  EXPECT_FALSE(Warned(r, "Рисунок оценки"));
  EXPECT_FALSE(Warned(r, "UTF-8"));
}

TEST_F(CheckTest, WarnsAboutAQuestionWhoseAnswersAllScoreTheSame) {
  const struct {
    const char* name;
    std::string answers;  // text and end-of-answer lines
    std::string warning;               // empty: none about the scores
  } rows[] = {
      {"one answer", Lines({"A", ".1"}), "Вопрос 1: ответ только один, и балл 1, так что от выбора ответа ничего не зависит"},
      {"every answer right", Lines({"A", ",1", "B", ".1"}), "Вопрос 1: все ответы дают один балл, 1, так что"},
      {"every answer wrong", Lines({"A", ",0", "B", ",0", "C", ".0"}), "Вопрос 1: все ответы дают один балл, 0"},
      {"one right of two", Lines({"A", ",0", "B", ".1"}), ""},
  };
  for (const auto& row : rows) {
    const CheckResult r = Check(Header() + Lines({"Q", "."}) + row.answers);
    // An empty fragment would be found in any warning at all, so a row that expects none searches
    // for words from the unwanted message instead.
    if (row.warning.empty()) EXPECT_FALSE(Warned(r, "ничего не зависит")) << row.name;
    else EXPECT_TRUE(Warned(r, row.warning)) << row.name;
  }
}

// The checker holds no copy of the program's facts: the formats, the capacities
// and the grade pictures come from where the program keeps them.
TEST_F(CheckTest, FollowsTheProgramsOwnFacts) {
  // The file holds just an x, which is no picture, so other warnings may come. The test looks at
  // the format warning alone, which must not appear for an extension on the program's own list.
  for (const auto& known : platform::kPictureExtensions) {
    const std::string name = "p." + std::string(known.extension);
    std::ofstream(dir_ / "Image" / name) << "x";
    const CheckResult r = Check(Header() + Lines({"Q", "\\" + name, "A", ".1"}));
    EXPECT_FALSE(Warned(r, "такой формат программа не читает")) << name;
  }
  // Both capacities are tried at the edge: a question text one character over is reported, while
  // an answer of the capacity less one, filled up exactly by the CR the loader keeps, must pass.
  const CheckResult r = Check(Header("2") + Lines({std::string(test_::kQuestionTextCapacity + 1, 'q'), ".", "A", ".1",
                                                   "Q", ".", std::string(test_::kAnswerTextCapacity - 1, 'a'), ".1"}));
  EXPECT_TRUE(Warned(r, "Текст вопроса 1 длиннее " + std::to_string(test_::kQuestionTextCapacity) + " символов"));
  EXPECT_FALSE(Warned(r, "вопроса 2 длиннее"));
  EXPECT_TRUE(Warned(Check(Header() + Lines({"Q", "\\p.gif", "A", ".1"})),
                     "(читает " + platform::PictureExtensionList() + ")"));
  fs::remove(dir_ / "Image" / "dog3.bmp");
  EXPECT_TRUE(Warned(Check(Header() + Lines({"Q", ".", "A", ".1"})),
                     "Рисунок оценки не найден: " + test_::GradePicturePath(3)));
  // What the help and the README tell the author.
  const std::string question = std::to_string(test_::kQuestionTextCapacity);
  const std::string answer = std::to_string(test_::kAnswerTextCapacity);
  const std::string name = std::to_string(test_::kPictureNameCapacity);
  EXPECT_NE(CheckUsage().find("(вопрос " + question + " символов, ответ " + answer + ", имя рисунка " + name + ")"),
            std::string::npos);
  std::ifstream readme(KVAREL_README);
  std::string text((std::istreambuf_iterator<char>(readme)), std::istreambuf_iterator<char>());
  // The phrase may be wrapped across lines in the README, so line breaks become blanks before the
  // search.
  std::replace(text.begin(), text.end(), '\n', ' ');
  EXPECT_NE(text.find("(question text " + question + " characters, answer " + answer + ", picture name " + name + ")"),
            std::string::npos);
}

TEST_F(CheckTest, WarnsAboutPicturesOutsideTheImageFolder) {
  std::ofstream(dir_ / "outside.bmp", std::ios::binary) << Bitmap(3, 2);
  // The first path leads to a picture that exists; the second climbs out and comes back into image
  // for one that was not made. Both get the same warning, so the path as written decides, not
  // whether the file is there.
  const CheckResult r = Check(Header("2") + Lines({"Q1", "\\..\\outside.bmp", "A", ".1",
                                                   "Q2", "\\..\\image\\x.bmp", "A", ".1"}));
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(Warned(r, "Рисунок вопроса 1 «image\\..\\outside.bmp» ведёт за пределы папки image"));
  EXPECT_TRUE(Warned(r, "Рисунок вопроса 2 «image\\..\\image\\x.bmp» ведёт за пределы папки image"));
}

TEST_F(CheckTest, WarnsAboutEveryPictureTheProgramWillNotShowWithTheReason) {
#ifndef KVAREL_CHECK_DECODES
  GTEST_SKIP() << "a build without the window has no picture decoders";
#endif
  std::ofstream(dir_ / "Image" / "fine.bmp", std::ios::binary) << Bitmap(3, 2);
  std::ofstream(dir_ / "Image" / "damaged.jpg", std::ios::binary) << "x";
  // Just a header, claiming 30000 x 30000 pixels: at three bytes each that is 2.7 GB, none of it
  // present.
  std::ofstream(dir_ / "Image" / "huge.bmp", std::ios::binary) << Bitmap(30000, 30000, false);
  std::ofstream(dir_ / "Image" / "claims.bmp", std::ios::binary) << RunLengthClaim(14000, 14000);
  // Replaces the valid picture from SetUp with two bytes. Grade pictures are decoded as well, and
  // dog5.bmp, left intact, must stay out of the warnings.
  std::ofstream(dir_ / "Image" / "dog3.bmp", std::ios::binary) << "BM";
  const CheckResult r = Check(Header("4") + Lines({"Q1", "\\fine.bmp", "A", ".1",
                                                   "Q2", "\\damaged.jpg", "A", ".1",
                                                   "Q3", "\\huge.bmp", "A", ".1",
                                                   "Q4", "\\claims.bmp", "A", ".1"}));
  ASSERT_TRUE(r.ok);
  EXPECT_FALSE(Warned(r, "Рисунок вопроса 1"));
  EXPECT_TRUE(Warned(r, "Рисунок вопроса 2 «image\\damaged.jpg» программа не покажет: файл не читается как рисунок"));
  EXPECT_TRUE(Warned(r, "Рисунок вопроса 3 «image\\huge.bmp» программа не покажет: файл не читается как рисунок"));
  EXPECT_TRUE(Warned(r, "Рисунок вопроса 4 «image\\claims.bmp» программа не покажет: файл не читается как рисунок"));
  EXPECT_TRUE(Warned(r, "Рисунок оценки image\\dog3.bmp программа не покажет"));
  EXPECT_FALSE(Warned(r, "dog5"));
}

TEST_F(CheckTest, WarnsAboutPicturesThatLinkOutOfTheTestsFolder) {
#ifndef KVAREL_CHECK_DECODES
  GTEST_SKIP() << "a build without the window has no picture loader to follow links";
#endif
  // A sibling of dir_ whose path begins with the text of dir_'s own, so a comparison by plain
  // prefix would take it for inside. TearDown does not remove it.
  const fs::path outside = dir_.string() + "-outside";
  fs::create_directories(outside);
  std::ofstream(outside / "far.bmp", std::ios::binary) << Bitmap(3, 2);
  std::ofstream(dir_ / "Image" / "fine.bmp", std::ios::binary) << Bitmap(3, 2);
  // A relative link is resolved from the folder it stands in, so this one ends at Image/fine.bmp
  // and is allowed.
  fs::create_symlink("fine.bmp", dir_ / "Image" / "inside.bmp");
  fs::create_symlink(outside / "far.bmp", dir_ / "Image" / "out.bmp");
  const std::string test = Header("2") + Lines({"Q1", "\\inside.bmp", "A", ".1", "Q2", "\\out.bmp", "A", ".1"});
  const CheckResult links = Check(test);
  ASSERT_TRUE(links.ok);
  EXPECT_FALSE(Warned(links, "Рисунок вопроса 1"));
  EXPECT_TRUE(Warned(links, "Рисунок вопроса 2 «image\\out.bmp» ведёт по символической ссылке за пределы папки "
                            "теста: программа его не покажет"));
  EXPECT_FALSE(Warned(links, "Рисунок оценки"));

  // The picture folder itself a link out: every picture in it, the grade pictures too.
  fs::rename(dir_ / "Image", outside / "Image");
  // inside.bmp still points at its neighbour, but both now really lie outside the test's folder,
  // so the picture accepted above must be refused.
  fs::create_symlink(outside / "Image", dir_ / "Image");
  const CheckResult folder = Check(test);
  // The warnings are already held in the result. Image is left a dangling link, which remove_all
  // in TearDown deletes without following.
  fs::remove_all(outside);
  EXPECT_TRUE(Warned(folder, "Рисунок вопроса 1 «image\\inside.bmp» ведёт по символической ссылке за пределы"));
  EXPECT_TRUE(Warned(folder, "Рисунок оценки image\\dog5.bmp ведёт по символической ссылке за пределы папки теста"));
}

TEST_F(CheckTest, WarnsAboutLineEndsAndEncoding) {
  const CheckResult lf = Check("Intro\n.\n.\n");
  EXPECT_FALSE(lf.ok);
  EXPECT_TRUE(Warned(lf, "только символами LF"));
  const CheckResult utf8 = Check(Header() + Lines({"Вопрос", ".", "Ответ", ".1"}));
  EXPECT_TRUE(Warned(utf8, "похож на UTF-8"));
}

TEST_F(CheckTest, PictureLookupIgnoresLetterCaseOfEachPart) {
  // The name on disk is UTF-8, the one asked for below is Windows-1251 in another letter case, so
  // the lookup has to convert the name and fold Cyrillic letters too.
  std::ofstream(dir_ / "Image" / "\xd0\xa0\xd0\xb8\xd1\x81.BMP") << "x";  // "Рис.BMP"
  EXPECT_TRUE(PictureExists(dir_.string(), "image\\DOG4.bmp"));
  EXPECT_TRUE(PictureExists(dir_.string(), "IMAGE\\\xf0\xe8\xf1.bmp"));  // "рис.bmp" in Windows-1251
  EXPECT_FALSE(PictureExists(dir_.string(), "image\\"));
  EXPECT_FALSE(PictureExists(dir_.string(), "image\\nothing.bmp"));
  EXPECT_FALSE(PictureExists(dir_.string(), "image"));
}

}  // namespace

namespace {

// Seven questions; the third answer of each is pinned by its text.
std::string SevenQuestions() {
  // The file's own count of 3 stands unless options set sections. The first answers score q % 3,
  // that is 1, 2, 0, 1, 2, 0, 1, from which the highest total below follows.
  std::string bytes = Header("3");
  for (int q = 1; q <= 7; ++q)
    bytes += Lines({"Q" + std::to_string(q), ".", "yes", "," + std::to_string(q % 3), "no", ",0",
                    "\xc2\xf1\xe5 \xef\xe5\xf0\xe5\xf7\xe8\xf1\xeb\xe5\xed\xed\xfb\xe5", ".0"});
  return bytes;
}

// Puts Test.opt beside Test.tst. The checker is given the test's path alone and finds the options
// itself, so both files must be written before the call.
class CheckOptions : public CheckTest {
 protected:
  CheckResult CheckWith(const std::string& options, std::optional<unsigned> seed = 7) {
    std::ofstream(dir_ / "Test.opt", std::ios::binary) << options;
    const fs::path file = dir_ / "Test.tst";
    std::ofstream(file, std::ios::binary) << SevenQuestions();
    return CheckTestFile(file.string(), seed);
  }
};

TEST_F(CheckOptions, ShowsSectionsCountsTheHighestTotalAndASampleDraw) {
  // The first section asks 5 but holds 3, so it gives 3; the second gives 1; question 7 is in
  // neither. That makes 4 asked of 7.
  const CheckResult r = CheckWith("раздел: Простые\r\nвопросы: 1-3\r\nзадать: 5\r\nраздел: Сложные\r\n"
                                  "вопросы: 4-6\r\nзадать: 1\r\nответы: перемешать\r\n");
  ASSERT_TRUE(r.ok) << r.error;
  const std::string text = TextReport(r);
  for (const char* line : {"Раздел 1 «Простые»: вопросы 1-3 (3), задаётся 3 (в файле 5)\n",
                           "Раздел 2 «Сложные»: вопросы 4-6 (3), задаётся 1\n",
                           "Не входят ни в один раздел и не задаются: 7\n", "Ответы: перемешиваются\n",
                           // 1 + 2 + 0 from the first section, 2 at most from the second
                           "Наибольшая сумма баллов: 5\n", "Пример выборки (--seed 7):\n", "Задаётся вопросов: 4 из 7\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  EXPECT_TRUE(Warned(r, "Раздел «Простые» задаёт 5 вопросов, а в нём 3: программа покажет сообщение "
                        "«КОЛИЧЕСТВА вопросов не совпадают !!!» и задаст из него 3"));
  EXPECT_TRUE(Warned(r, "Вопросы 7 не входят ни в один раздел: их не зададут"));
  EXPECT_TRUE(Warned(r, "Число вопросов в файле теста (3) не действует: разделы задают 4"));
  EXPECT_FALSE(Warned(r, "Задать нужно"));
  // The sample's answers keep the pinned one third.
  for (int k = 1; k <= test_::AskCount; ++k) {
    // The check left its sample draw in the program's globals, so the printed lines can be
    // compared with Order, which must not contain question 7.
    EXPECT_TRUE(test_::Order[k] >= 1 && test_::Order[k] <= 6);
    EXPECT_EQ(text.find(std::to_string(k) + ". вопрос " + std::to_string(test_::Order[k])) != std::string::npos, true);
  }
  const std::string json = JsonReport(r);
  EXPECT_NE(json.find("\"sections\":[{\"title\":\"Простые\",\"questions\":[1,2,3],\"ask\":5,\"asks\":3},"
                      "{\"title\":\"Сложные\",\"questions\":[4,5,6],\"ask\":1,\"asks\":1}],\"inNoSection\":[7],"
                      "\"shuffleAnswers\":true"),
            std::string::npos)
      << json;
}

TEST_F(CheckOptions, TheSameSeedGivesTheSameDrawAndAnswers) {
  const std::string options = "раздел А\nвопросы 1-7\nзадать 7\nответы перемешать\n";
  const std::string first = JsonReport(CheckWith(options, 11));
  EXPECT_EQ(JsonReport(CheckWith(options, 11)), first);
  EXPECT_NE(JsonReport(CheckWith(options, 12)), first);
  EXPECT_NE(first.find(",2,3],["), std::string::npos) << "every third answer pinned: " << first;
}

TEST_F(CheckOptions, EveryMistakeIsNamedWithItsLineAndTheTestDoesNotLoad) {
  // Question 9 can be judged only against the test's own count of 7, yet it is listed in its place
  // by line and, as the first mistake, becomes the error.
  const CheckResult r = CheckWith("раздел А\nвопросы 1-3, 9\nзадать x\nраздел Б\nвопросы 2\nзадать 1\nперемешать\n");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "Test.opt, строка 2: вопроса 9 в тесте нет: вопросов в нём всего 7");
  const std::string text = TextReport(r);
  for (const char* line :
       {"Ошибка: Test.opt, строка 2: вопроса 9 в тесте нет: вопросов в нём всего 7\n",
        "Ошибка: Test.opt, строка 3: «задать»: нужно число от 0 до 50, а не «x»\n",
        "Ошибка: Test.opt, строка 5: вопрос 2 уже есть в разделе «А» (строка 2)\n",
        "Ошибка: Test.opt, строка 7: неизвестный параметр «перемешать»", "Тест не загружается."})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  EXPECT_NE(JsonReport(r).find("{\"line\":2,\"text\":\"вопроса 9 в тесте нет: вопросов в нём всего 7\"}"), std::string::npos);
}

TEST_F(CheckOptions, WithoutSectionsTheTestsOwnCountAndDrawStand) {
  const CheckResult with = CheckWith("ответы: по порядку\n");
  // Check writes Test.tst alone, so a Test.opt left in the folder would count in the second run
  // too.
  fs::remove(dir_ / "Test.opt");
  const CheckResult without = Check(SevenQuestions());
  ASSERT_TRUE(with.ok && without.ok);
  EXPECT_FALSE(without.options);
  const std::string a = JsonReport(with), b = JsonReport(without);
  // Compares the reports up to where they part: one goes on with its options, the other with the
  // warnings. Both runs use seed 7, so the drawn order must agree as well.
  EXPECT_EQ(a.substr(0, a.find(",\"options\"")), b.substr(0, b.find(",\"warnings\"")));
}

// A sealed test is checked as its plain test is, its pictures those it holds:
// the same report, with or without the folder's files.
TEST_F(CheckTest, ASealedTestGivesThePlainTestsReport) {
  // two.bmp will hold no bitmap, so with decoders the plain report has a picture warning that the
  // sealed test must repeat word for word.
  const std::string test = Lines({"Intro", ".", ".", "T", "5", "C", "2", "Q", "One", "\\one.bmp", "yes", ",1", "no",
                                  ".0", "Two", "\\two.bmp", "yes", ".1"});
  std::ofstream(dir_ / "Image" / "one.bmp", std::ios::binary) << Bitmap(3, 3);
  std::ofstream(dir_ / "Image" / "two.bmp", std::ios::binary) << "no bitmap";
  const CheckResult plain = Check(test);
  const std::string plainReport = TextReport(plain);
#ifdef KVAREL_CHECK_DECODES
  ASSERT_TRUE(Warned(plain, "two.bmp"));  // decoded from memory as from its file
#endif

  test_::SealedContents contents{test, {}};
  for (const char* name : {"one.bmp", "two.bmp", "dog5.bmp", "DOG4.BMP", "dog3.bmp", "dog2.bmp"}) {
    std::ifstream in(dir_ / "Image" / name, std::ios::binary);
    // As the program asks for them: the grade pictures by their own names.
    std::string key = std::string("image\\") + name;
    if (std::string(name) == "DOG4.BMP") key = "image\\dog4.bmp";
    contents.pictures.push_back({key, std::string(std::istreambuf_iterator<char>(in), {})});
  }
  const fs::path sealed = dir_ / "Test.kvt";
  std::ofstream(sealed, std::ios::binary) << test_::SealTest(contents, {"jw"}, 1, 8192);
  // With the folder and the plain test gone, questions and pictures can come from the sealed file
  // alone.
  fs::remove_all(dir_ / "Image");
  fs::remove(dir_ / "Test.tst");

  EXPECT_TRUE(IsSealedTestFile(sealed.string()));
  EXPECT_FALSE(IsSealedTestFile((dir_ / "missing").string()));
  const CheckResult opened = CheckTestFile(sealed.string(), 7, std::string("jw"));
  EXPECT_EQ(opened.openError, "");
  EXPECT_EQ(TextReport(opened), plainReport);
  // Differs from the right password in letter case alone, and is refused through openError.
  const CheckResult locked = CheckTestFile(sealed.string(), 7, std::string("JW"));
  EXPECT_EQ(locked.openError, "Пароль не открывает запечатанный тест");
}

}  // namespace
