// The printed sheets' heading, taken from the settings file as the programs
// take their settings, and pages that hold whatever a record carries: each
// PDF is read back by pdftotext, words with their places on the page.
#include "result_sheets.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "tests/support/root_only_folder.h"

namespace fs = std::filesystem;

namespace {

// The grade goes into the id, so attempts made with different grades have different ids. The times
// agree with each other: 09:41:07 to 09:49:37 is 8:30, which with 11:30 left makes 20 minutes.
Attempt Finished(const std::string& surname, const std::string& group, const std::string& sha,
                 int grade) {
  Attempt a;
  a.id = "c0ffee" + std::to_string(grade);
  a.station = "room12-st03";
  a.testPath = "/srv/tests/Геометрия/Test.tst";
  a.testSha256 = sha;
  a.surname = surname;
  a.group = group;
  a.started = "2026-12-15T09:41:07+03:00";
  a.updated = a.ended = "2026-12-15T09:49:37+03:00";
  a.finished = true;
  a.endedBy = "answers";
  a.asked = a.answered = 3;
  a.rightAnswers = a.points = a.right = 2;
  a.grade = grade;
  a.timeLeft = "11:30";
  a.questions = {
      {1, 1, "Первый", 1, "да", 1}, {2, 2, "Второй", 2, "нет", 0}, {3, 3, "Третий", 1, "да", 1}};
  return a;
}

// The words of every page as pdftotext finds them: per page its height and
// each word with the bottom of its box, in points.
struct Word {
  std::string text;
  // Counted down from the top edge, so a larger value lies lower on the page.
  double bottom;
};
struct PdfPage {
  double height;
  std::vector<Word> words;
};

// Hands the bytes to pdftotext through a temporary file and rebuilds the pages from its markup.
// Words keep the escaped form they have there, since entities are not decoded.
std::vector<PdfPage> PagesOf(const std::string& pdf) {
  const fs::path file =
      fs::path(::testing::TempDir()) / ("sheets-" + std::to_string(getpid()) + ".pdf");
  // The unnamed stream closes at the end of this statement, so the bytes are written out before
  // pdftotext opens the file.
  std::ofstream(file, std::ios::binary) << pdf;
  const std::string command = "pdftotext -bbox " + file.string() + " -";
  FILE* out = popen(command.c_str(), "r");
  std::string text;
  std::array<char, 4096> chunk{};
  for (std::size_t n; out && (n = fread(chunk.data(), 1, chunk.size(), out)) > 0;)
    text.append(chunk.data(), n);
  // pclose runs only on a stream that opened. EXPECT rather than ASSERT, because a function that
  // returns a value cannot use ASSERT, and the file below still has to be removed.
  EXPECT_TRUE(out && pclose(out) == 0) << command;
  fs::remove(file);
  std::vector<PdfPage> pages;
  // The longer delimiter is needed because these patterns contain a parenthesis followed by a
  // quote, which would end a plain raw string.
  const std::regex page(R"re(<page width="[\d.]+" height="([\d.]+)">)re"),
      word(R"re(<word xMin="[\d.]+" yMin="[\d.]+" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>)re");
  const std::regex either(R"(<page [^>]*>|<word [^>]*>[^<]*</word>)");
  // Matches come in document order, so a word belongs to the last page opened before it; a word
  // ahead of any page is dropped.
  for (std::sregex_iterator i(text.begin(), text.end(), either), end; i != end; ++i) {
    std::smatch m;
    // A named copy, because the match results point into the string and are read after the match.
    const std::string found = i->str();
    if (std::regex_match(found, m, page))
      pages.push_back({std::stod(m[1]), {}});
    else if (std::regex_match(found, m, word) && !pages.empty())
      pages.back().words.push_back({m[2], std::stod(m[1])});
  }
  return pages;
}

// A space after each word lets a phrase of several words be found although pdftotext reports them
// singly.
std::string Text(const PdfPage& page) {
  std::string text;
  for (const Word& w : page.words) text += w.text + " ";
  return text;
}

TEST(SchoolHeading, IsReadAsTheSettingsAreWritten) {
  if (!testfiles::MayMakeRootOnlyFiles()) GTEST_SKIP() << testfiles::kNeedsRoot;
  struct Case {
    const char* name;
    std::string lines;
    std::string heading;
  };
  const Case cases[] = {
      {"plain", "SchoolHeading=Гимназия № 1 г. Твери", "Гимназия № 1 г. Твери"},
      {"quoted, with commas", "SchoolHeading=\"МБОУ «Школа № 5», г. Тверь, 8 классы\"",
       "МБОУ «Школа № 5», г. Тверь, 8 классы"},
      {"the last line counts", "SchoolHeading=Старая\nSchoolHeading=Новая", "Новая"},
      {"other keys only", "TestFolder=/srv/exam", ""},
  };
  const testfiles::RootOnlyFolder root;
  const fs::path file = root.Path() / "Kvarel.ini";
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // Opening truncates the file, so a row sees none of the lines of the row before.
    std::ofstream(file) << "[General]\n" << row.lines << "\n";
    // Set explicitly, so the outcome does not hang on the umask: 0644 lets only the owner write
    // and is accepted, while 0666 further down is refused.
    fs::permissions(file, fs::perms(0644));
    std::string problem;
    EXPECT_EQ(SchoolHeading(file.string(), problem), row.heading);
    EXPECT_EQ(problem, "");
  }
  std::string problem;
  EXPECT_EQ(SchoolHeading((root.Path() / "none.ini").string(), problem), "");
  EXPECT_EQ(problem, "") << "no settings file is nothing to report";
  // Anyone may have written a heading into a file others may change: it is not printed, and the
  // report says why.
  std::ofstream(file) << "SchoolHeading=Чужая школа\n";
  fs::permissions(file, fs::perms(0666));
  EXPECT_EQ(SchoolHeading(file.string(), problem), "");
  EXPECT_NE(problem.find(file.string()), std::string::npos) << problem;
}

TEST(ResultSheets, EveryPageCarriesTheHeadingAndEachTestItsSummary) {
  const std::string heading = "МБОУ «Гимназия № 1», г. Тверь";
  const std::string one(64, 'a'), two(64, 'b');
  // Neither the tests nor the surnames arrive in page order, so the sheets have to be sorted to
  // pass. Two summaries and three attempts make the 5 pages.
  std::vector<Attempt> attempts = {Finished("Петров", "7А", one, 5),
                                   Finished("Орлова", "7Б", two, 3),
                                   Finished("Иванова", "7А", one, 4)};
  const std::vector<PdfPage> pages =
      PagesOf(ResultSheetsPdf(attempts, heading));
  ASSERT_EQ(pages.size(), 5u) << "a summary and the attempts of each test";
  for (const PdfPage& page : pages)
    EXPECT_NE(Text(page).find("Гимназия № 1», г. Тверь"), std::string::npos);
  // Test aaa… first, its attempts by group and surname; then test bbb….
  const std::string titles[] = {"Сводка", "Иванова", "Петров", "Сводка", "Орлова"};
  for (std::size_t i = 0; i < pages.size(); ++i)
    EXPECT_NE(Text(pages[i]).find(titles[i]), std::string::npos)
        << "page " << i + 1 << ": " << Text(pages[i]);
  EXPECT_EQ(Text(PagesOf(ResultSheetsPdf(attempts, "")).front())
                .find("Гимназия"),
            std::string::npos);
}

TEST(ResultSheets, TheLongestTextsARecordMayCarryLeaveTheSignaturesOnThePage) {
  // 255 characters each, the most a record holds, in words too long for a line.
  const std::string endless = [] {
    std::string text;
    for (int i = 0; i < 255; ++i) text += "Щ";
    return text;
  }();
  Attempt a = Finished(endless, endless, std::string(64, 'f'), 2);
  a.station = endless;
  a.id = endless;
  a.testPath = "/srv/" + endless + "/Test.tst";
  const std::vector<PdfPage> pages = PagesOf(ResultSheetsPdf({a}, endless));
  // One summary and one attempt: the long texts must be held within their own sheet and not push
  // it onto a third page.
  ASSERT_EQ(pages.size(), 2u);
  for (const PdfPage& page : pages) {
    // The 15 mm bottom margin in points is 15 / 25.4 * 72, about 42.5, so on a page 842 points
    // high a word has to end above 799.5.
    for (const Word& w : page.words)
      EXPECT_LT(w.bottom, page.height - 15 / 25.4 * 72) << w.text << " below the margin";
  }
  const std::string text = Text(pages[1]);
  EXPECT_NE(text.find("студента"), std::string::npos) << text;
  EXPECT_NE(text.find("оператора"), std::string::npos) << text;
  EXPECT_NE(text.find("SHA-256"), std::string::npos) << text;
}

}  // namespace
