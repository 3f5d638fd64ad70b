// What no record of the program can say, read from JSON and flagged with the
// reason; and the time left as the record writes and reads it.
#include "records/doubts.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "records/record_json.h"
#include "records/time_left.h"
#include "sample_records.h"

namespace records::testing {
namespace {

// Checks how a record's figures are judged after a trip through its JSON. A sample record is
// varied, written, read back and handed to Contradictions, whose list must match exactly, order
// included. The second test strips the newer keys from the JSON first, to see what the reader can
// still work out. The last one covers the countdown text that the time checks rest on.
TEST(RecordDoubts, ImpossibleRecordsAreReadAndFlagged) {
  struct Case {
    const char* name;
    // Edits the finished sample in place, or replaces it whole with the unfinished one.
    std::function<void(Record&)> vary;
    // An empty list means that the record, however odd it looks, raises no doubt.
    std::vector<std::string> doubts;
  };
  const Case cases[] = {
      {"a run ended by its answers", [](Record&) {}, {}},
      {"an unfinished run", [](Record& r) { r = UnfinishedRecord(); }, {}},
      {"a time-out with none left",
       [](Record& r) {
         // A countdown may run past zero before the run is closed, so 0:-2 counts as none left and
         // agrees with a time-out.
         r.endedBy = "timeout";
         r.timeLeft = "0:-2";
       },
       {}},
      {"questions asked below zero",
       [](Record& r) { r.asked = -1; },
       {"число вопросов меньше нуля", "ответов больше, чем вопросов",
        "попытка кончилась ответами, но ответов не столько, сколько вопросов"}},
      {"answers worth more than one: the screen's 6 right of 3",
       [](Record& r) {
         // The scores become 2 + 0 + 4 = 6. Wrong answers are the answers less the points, 3 - 6 =
         // -3, so here a negative count is no contradiction.
         r.questions[0].score = 2;
         r.questions[2].score = 4;
         r.right = r.points = 6;
         r.wrong = -3;
       },
       {}},
      {"every answer right and worth 9",
       [](Record& r) {
         // Nine is the most one answer can be worth, so 27 points from three answers is the
         // highest total that passes, with 3 - 27 = -24 wrong.
         for (RecordedQuestion& q : r.questions) q.score = 9;
         r.right = r.points = 27;
         r.wrong = -24;
         r.rightAnswers = 3;
       },
       {}},
      {"more right answers than answers",
       [](Record& r) {
         // The unfinished sample has one answer, so two right ones contradict the count of
         // answers, the points and the list at once.
         r = UnfinishedRecord();
         r.rightAnswers = 2;
       },
       {"верных ответов больше, чем ответов", "баллы не сходятся с числом верных ответов",
        "число верных ответов не сходится с ответами"}},
      {"right answers below zero",
       [](Record& r) { r.rightAnswers = -1; },
       {"число верных ответов меньше нуля", "баллы не сходятся с числом верных ответов",
        "число верных ответов не сходится с ответами"}},
      {"points below zero",
       [](Record& r) {
         // Wrong is set to 3 - (-1) = 4 so that the sum still holds and only the points themselves
         // are in doubt.
         r.right = r.points = -1;
         r.wrong = 4;
       },
       {"баллов меньше нуля", "баллы не сходятся с баллами ответов"}},
      {"more points than three answers can give, the answers not listed",
       [](Record& r) {
         // With two of three answers listed, the scores cannot be added up, and only the limit of
         // 3 x 9 = 27 is left to catch 28 points. The count of right answers is dropped so that
         // its own, tighter limit stays out of the result.
         r.questions.resize(2);
         r.right = r.points = 28;
         r.wrong = -25;
         r.rightAnswers.reset();
       },
       {"баллов больше, чем могут дать ответы"}},
      {"more points than two right answers can give, the answers not listed",
       [](Record& r) {
         // Two right answers give at most 18 points, so 19 is too many, although three answers
         // could give it.
         r.questions.resize(2);
         r.right = r.points = 19;
         r.wrong = -16;
       },
       {"баллы не сходятся с числом верных ответов"}},
      {"fewer points than right answers, the answers not listed",
       [](Record& r) {
         // A right answer is worth at least one point, so two of them cannot make a total of 1.
         r.questions.resize(2);
         r.right = r.points = 1;
         r.wrong = 2;
       },
       {"баллы не сходятся с числом верных ответов"}},
      {"the screen's right answers that are not the points",
       [](Record& r) {
         // The points stay at 2 while the screen's figure says 3. Wrong follows the screen's
         // figure, 3 - 3 = 0, which leaves a single doubt.
         r.right = 3;
         r.wrong = 0;
       },
       {"показанное число верных не сходится с баллами"}},
      {"wrong answers that do not add up",
       [](Record& r) { r.wrong = 0; },
       {"число неверных ответов не сходится с числом ответов и верных"}},
      {"points that are not the scores' sum",
       [](Record& r) { r.questions[0].score = 2; },
       {"баллы не сходятся с баллами ответов"}},
      {"right answers that are not the answers that scored",
       [](Record& r) { r.rightAnswers = 1; },
       {"число верных ответов не сходится с ответами"}},
      {"a grade of 7", [](Record& r) { r.grade = 7; }, {"оценка 7, а бывают только от 2 до 5"}},
      {"finished without a grade",
       [](Record& r) { r.grade.reset(); },
       {"у завершённой попытки нет оценки"}},
      {"unfinished with a grade",
       [](Record& r) {
         // The unfinished sample replaces the record first; a grade set before that would be lost.
         r = UnfinishedRecord();
         r.grade = 5;
       },
       {"у незавершённой попытки есть оценка"}},
      {"more time left than the test gives",
       [](Record& r) { r.timeLeft = "20:01"; },
       {"осталось больше времени, чем дано на тест"}},
      {"finished without its end",
       [](Record& r) { r.ended.clear(); },
       {"у завершённой попытки нет времени конца"}},
      {"ended by answers with one missing",
       [](Record& r) { r.asked = 4; },
       {"попытка кончилась ответами, но ответов не столько, сколько вопросов"}},
      {"a time-out with time left",
       [](Record& r) { r.endedBy = "timeout"; },
       {"время вышло, но в записи оно ещё осталось"}},
      {"an end no program writes",
       [](Record& r) { r.endedBy = "unplugged"; },
       {"не сказано, чем кончилась попытка"}},
      {"ended by the operator instead of continued, not graded",
       [](Record& r) {
         // A run closed by the operator is finished and has an end but no grade. The missing grade
         // is a doubt for other endings, not for this one.
         r = UnfinishedRecord();
         r.finished = true;
         r.ended = r.updated;
         r.endedBy = "operator";
       },
       {}},
      {"more time left than the limit, within the extra time",
       [](Record& r) {
         // The limit of 20 minutes and the 5 extra allow exactly 25:00, and the grants of 2 and 3
         // add up to those 5. One second more is the next case.
         r.timeLeft = "25:00";
         r.extraMinutes = 5;
         r.extraTime = {{"2026-12-15T09:45:00+03:00", 2}, {"2026-12-15T09:46:00+03:00", 3}};
       },
       {}},
      {"more time left than the limit and the extra time",
       [](Record& r) {
         r.timeLeft = "25:01";
         r.extraMinutes = 5;
         r.extraTime = {{"2026-12-15T09:45:00+03:00", 5}};
       },
       {"осталось больше времени, чем дано на тест"}},
      {"extra time that is not the sum of its grants",
       [](Record& r) {
         // The grants add up to 5, not 10. The time left is untouched, so the mismatch is the only
         // doubt.
         r.extraMinutes = 10;
         r.extraTime = {{"2026-12-15T09:45:00+03:00", 5}};
       },
       {"дополнительное время не сходится с его прибавками"}},
      {"time used below zero",
       [](Record& r) { r.secondsUsed = -1; },
       {"использовано времени меньше нуля"}},
  };
  // Each case varies a fresh sample, so no change carries over to the next.
  for (const Case& c : cases) {
    Record written = FinishedRecord();
    c.vary(written);
    std::string error;
    // An impossible record must still be read: the doubts are for showing beside it, and a reader
    // that refused it would hide it.
    const std::optional<Record> read = ReadRecord(RecordJson(written), error);
    ASSERT_TRUE(read) << c.name << ": " << error;
    EXPECT_EQ(Contradictions(*read), c.doubts) << c.name;
  }
}

// json without the line of key.
std::string WithoutKey(std::string json, const std::string& key) {
  // The line break and the two spaces restrict the match to top-level keys, so a key of the same
  // name nested deeper is left alone.
  const std::size_t at = json.find("\n  \"" + key + "\":");
  EXPECT_NE(at, std::string::npos) << key;
  // Cuts from the line break before the key up to the one that ends its line, comma included. This
  // suits a value on one line with another key after it.
  if (at != std::string::npos) json.erase(at, json.find('\n', at + 1) - at);
  return json;
}

// Records written before the answers that scored and the points had keys of
// their own: the points are what the screen showed as right answers, and the
// answers that scored are counted from the list when it holds every answer.
TEST(RecordDoubts, RecordsWithoutTheirScoresNamedTellWhatTheyCan) {
  struct Case {
    const char* name;
    std::function<void(Record&)> vary;
    std::optional<int> rightAnswers;
    int points;
    std::vector<std::string> doubts;
  };
  const Case cases[] = {
      {"every answer worth one", [](Record&) {}, 2, 2, {}},
      {"answers worth more than one: the screen's 6 right of 3",
       [](Record& r) {
         // Two of the three listed answers scored, so the count is 2, while the 6 on the screen is
         // taken as the points.
         r.questions[0].score = 2;
         r.questions[2].score = 4;
         r.right = 6;
         r.wrong = -3;
       },
       2, 6, {}},
      {"unfinished, the question on screen not counted",
       [](Record& r) {
         // One answer worth 5 gives wrong = 1 - 5 = -4. The question still on screen has no answer
         // and adds nothing to either count.
         r = UnfinishedRecord();
         r.questions[0].score = 5;
         r.right = 5;
         r.wrong = -4;
       },
       1, 5, {}},
      {"answers worth more than one, not all listed",
       [](Record& r) {
         // One answer of three is listed, and 7 points could come from different numbers of right
         // answers, so the count stays unknown instead of being guessed.
         r.questions.resize(1);
         r.questions[0].score = 3;
         r.right = 7;
         r.wrong = -4;
       },
       std::nullopt, 7, {}},
      {"none scored, not all listed",
       [](Record& r) {
         // No points means no answer scored, so the count is known to be 0 even without a list.
         r.questions.clear();
         r.right = 0;
         r.wrong = 3;
       },
       0, 0, {}},
      {"more than the answers listed can give",
       [](Record& r) {
         // The points are taken from the screen as 3, but the listed scores add up to 2, and that
         // difference must still be reported.
         r.right = 3;
         r.wrong = 0;
       },
       2, 3, {"баллы не сходятся с баллами ответов"}},
  };
  for (const char* format : {"kvarel-result/2", "kvarel-result/1"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(format) + ": " + c.name);
      Record written = FinishedRecord();
      c.vary(written);
      std::string json = WithoutKey(WithoutKey(RecordJson(written), "rightAnswers"), "points");
      if (std::string_view(format) == "kvarel-result/1") {
        // The 15 characters are the length of the format name, which is the same for both formats.
        json.replace(json.find("kvarel-result/2"), 15, format);
        // The older format is made by cutting everything from the order key up to the questions
        // key. This relies on order being written before questions.
        const std::size_t order = json.find("  \"order\"");
        json.erase(order, json.find("  \"questions\"") - order);
      }
      std::string error;
      const std::optional<Record> read = ReadRecord(json, error);
      ASSERT_TRUE(read) << error;
      // The screen's figure is read as it was written; only the two missing values are worked out
      // from it.
      EXPECT_EQ(read->right, written.right);
      EXPECT_EQ(read->rightAnswers, c.rightAnswers);
      EXPECT_EQ(read->points, c.points);
      EXPECT_EQ(Contradictions(*read), c.doubts);
    }
  }
}

// The text keeps the countdown's sign, while reading it back turns anything below zero into 0. So
// -1:-5 is kept as shown but counts as no time left.
TEST(TimeLeft, WrittenAsTheCountdownShowsAndReadBackInSeconds) {
  const struct {
    const char* name;
    int min, sec;
    const char* text;
    long seconds;
  } written[] = {
      {"the whole limit", 20, 0, "20:00", 1200},
      {"seconds below ten get two digits", 0, 5, "0:05", 5},
      {"no time left", 0, 0, "0:00", 0},
      {"past the limit is none left", 0, -3, "0:-3", 0},
      {"long past the limit", -1, -5, "-1:-5", 0},
  };
  for (const auto& w : written) {
    EXPECT_EQ(TimeLeftText(w.min, w.sec), w.text) << w.name;
    EXPECT_EQ(SecondsLeft(w.text), w.seconds) << w.name;
  }
  // Text that is not a countdown gives no value at all, which differs from 0 seconds. Refused are
  // a missing colon, 60 seconds, letters, spaces on either side and a count of minutes beyond
  // reason.
  for (const char* unreadable : {"", "12", "1:60", "a:00", "1:0x", " 1:00", "1:00 ", "1000001:00"})
    EXPECT_EQ(SecondsLeft(unreadable), std::nullopt) << '"' << unreadable << '"';
}

}  // namespace
}  // namespace records::testing
