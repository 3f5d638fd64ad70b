// The dialog "Прерванная попытка" as the run makes it, without a display:
// which rows come first, which one Enter takes, what a row says.
#include "run/interrupted_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_::testing {
namespace {

// Of a room after a power cut: st-01's student was at the second of three
// questions with fifteen of twenty minutes left.
records::Record Attempt(const std::string& station, const std::string& surname) {
  records::Record r;
  r.id = "0badcafe";
  r.station = station;
  r.surname = surname;
  r.group = "7А";
  r.started = "2026-12-15T09:41:07+03:00";
  r.askCount = 3;
  r.answered = 1;
  r.onScreen = 2;
  // Against the limit of 20 minutes passed by the tests, these 300 seconds leave 1200 - 300 = 900,
  // shown as 15:00.
  r.secondsUsed = 300;
  return r;
}

// Spool marks an attempt as this station's own and Share as another's; the station's name plays no
// part in that. The 720 is the silence in seconds, shown as 12 minutes.
records::FoundRecord Own(const records::Record& r) { return {r, "own.json", records::FoundRecord::Spool, 720}; }
records::FoundRecord Other(const records::Record& r) { return {r, "other.json", records::FoundRecord::Share, 720}; }

std::vector<std::string> StationsAndSurnames(const InterruptedChoice& choice) {
  std::vector<std::string> shown;
  for (const auto& row : choice.dialog.rows) shown.push_back(row[0] + " " + row[1]);
  return shown;
}

TEST(InterruptedChoice, OwnAttemptsFirstThenOthersByStationAndSurname) {
  const struct {
    const char* name;
    // The attempts are given out of order on purpose. Own ones keep the order they were found in,
    // Сидоров before Архипов, while the others are sorted by station and then surname.
    std::vector<records::FoundRecord> offered;
    std::vector<std::string> rows;
    // The first row is chosen only when it is the station's own; -1 means no row is, so Enter
    // cannot take up another station's attempt by itself.
    int selected;
  } cases[] = {
      {"a room with one own attempt",
       {Other(Attempt("st-09", "Яковлев")), Other(Attempt("st-03", "Петров")),
        Own(Attempt("st-01", "Сидоров")), Other(Attempt("st-03", "Архипов"))},
       {"st-01 Сидоров", "st-03 Архипов", "st-03 Петров", "st-09 Яковлев"},
       0},
      {"none of its own: nothing chosen for Enter",
       {Other(Attempt("st-09", "Яковлев")), Other(Attempt("st-03", "Петров"))},
       {"st-03 Петров", "st-09 Яковлев"},
       -1},
      {"two of its own, as found",
       {Own(Attempt("st-01", "Сидоров")), Own(Attempt("st-01", "Архипов"))},
       {"st-01 Сидоров", "st-01 Архипов"},
       0},
  };
  for (const auto& c : cases) {
    const InterruptedChoice choice = MakeInterruptedChoice({c.offered, {}}, 3, 20);
    EXPECT_EQ(StationsAndSurnames(choice), c.rows) << c.name;
    EXPECT_EQ(choice.dialog.selected, c.selected) << c.name;
    // Fatal, because the loop below indexes both lists by the same number.
    ASSERT_EQ(choice.rows.size(), c.rows.size()) << c.name;
    // The dialog answers with a row's number, so the records behind the rows must be sorted along
    // with the texts. If only the texts were, a choice would continue someone else's attempt.
    for (std::size_t i = 0; i < choice.rows.size(); ++i)
      EXPECT_EQ(choice.rows[i].record.station + " " + choice.rows[i].record.surname, c.rows[i])
          << c.name << ": the attempt behind row " << i;
    EXPECT_EQ(choice.dialog.noneChosen, "Выберите попытку");
  }
}

TEST(InterruptedChoice, ARowSaysWhereWhoWhichQuestionTimeLeftAndSilence) {
  records::Record continued = Attempt("st-01", "Петров");
  // The record still names st-01 as its station, but the last continuation was on st-05. That name
  // is both shown and sorted by, which puts this attempt after the one from st-02.
  continued.resumes = {{"2026-12-15T10:00:00+03:00", "st-05", 200}};
  // A surname of a mebibyte, as a damaged or hand-made record could hold, must not reach the
  // dialog whole.
  records::Record huge = Attempt("st-02", std::string(1 << 20, 'x'));
  huge.group = std::string(300, '7');
  const InterruptedChoice choice = MakeInterruptedChoice(
      {{Own(Attempt("st-01", "Петров")), Other(continued), Other(huge)}, {}}, 3, 20);
  ASSERT_EQ(choice.dialog.rows.size(), 3u);
  EXPECT_EQ(choice.dialog.columns,
            (std::vector<std::string>{"Станция", "Фамилия", "Группа", "Начата", "Вопрос",
                                      "Осталось", "Молчит"}));
  // The start loses its seconds and time zone, and the T becomes a blank.
  EXPECT_EQ(choice.dialog.rows[0],
            (std::vector<std::string>{"st-01", "Петров", "7А", "2026-12-15 09:41", "вопрос 2 из 3",
                                      "15:00", "молчит 12 мин"}));
  EXPECT_EQ(choice.dialog.rows[2][0], "st-05") << "the station that went down last";
  // Long texts are cut to 59 characters and an ellipsis, 60 in all.
  EXPECT_EQ(choice.dialog.rows[1][1], std::string(59, 'x') + "…");
  EXPECT_EQ(choice.dialog.rows[1][2], std::string(59, '7') + "…");
}

TEST(InterruptedChoice, SilenceInWords) {
  const struct {
    // A negative silence gives no text. Below a minute there is no number; from an hour on, hours
    // and minutes are given (3900 is 1 h 5 min); in days, the rest is dropped.
    long seconds;
    const char* says;
  } cases[] = {{-1, ""},
               {0, "молчит меньше минуты"},
               {59, "молчит меньше минуты"},
               {60, "молчит 1 мин"},
               {720, "молчит 12 мин"},
               {3599, "молчит 59 мин"},
               {3600 + 5 * 60, "молчит 1 ч 5 мин"},
               {3 * 86400 + 50, "молчит 3 дн"}};
  for (const auto& c : cases) EXPECT_EQ(SilenceText(c.seconds), c.says) << c.seconds;
}

TEST(InterruptedChoice, NoteSaysWhichAttemptsANewAttemptEnds) {
  const struct {
    const char* name;
    // After the attempts and the remarks on unfit ones come the records skipped, the old ones not
    // looked at, and whether the folder answered only in part. Zero counts and false add no words
    // to the note.
    records::Interruptions found;
    const char* note;
  } cases[] = {
      {"one of its own",
       {{Own(Attempt("st-01", "Петров")), Other(Attempt("st-03", "Архипов"))}, {}},
       "«Новая попытка» завершит попытку этой станции: Петров (7А)."},
      {"two of its own",
       {{Own(Attempt("st-01", "Петров")), Own(Attempt("st-01", "Сидоров"))}, {}},
       "«Новая попытка» завершит попытки этой станции: Петров (7А), Сидоров (7А)."},
      {"others only, and one of its own that does not fit",
       {{Other(Attempt("st-03", "Архипов"))},
        {"Попытка со станции st-01 (Петров) не подходит к этому тесту: x."}},
       "«Новая попытка» не завершит ни одной попытки: попытки других станций останутся.\n"
       "Попытка со станции st-01 (Петров) не подходит к этому тесту: x."},
      {"records passed over by the look",
       {{Own(Attempt("st-01", "Петров"))}, {}, 2, 0, false},
       "«Новая попытка» завершит попытку этой станции: Петров (7А).\n"
       "Поиск попыток: пропущено записей: 2 (слишком большие или повреждённые)."},
      {"a folder too full and too slow to answer whole",
       {{}, {}, 1, 40, true},
       "«Новая попытка» не завершит ни одной попытки: попытки других станций останутся.\n"
       "Поиск попыток: пропущено записей: 1 (слишком большие или повреждённые); не просмотрено старых "
       "записей: 40; папка ответила не целиком."},
  };
  // The note is compared whole, so the order of its lines counts too: first what a new attempt
  // ends, then the unfit attempts or the report on the search.
  for (const auto& c : cases)
    EXPECT_EQ(MakeInterruptedChoice(c.found, 3, 20).dialog.note, c.note) << c.name;
}

}  // namespace
}  // namespace test_::testing
