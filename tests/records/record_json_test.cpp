// Records written and read back equal, whatever their texts and counts; read
// alongside keys the reader does not know; and damaged ones refused with the
// reason.
#include "records/record_json.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sample_records.h"

namespace records::testing {
namespace {

// json with its one from replaced by to; the row is wrong when from is not there once.
std::string Replaced(std::string json, const std::string& from, const std::string& to) {
  // A replacement that matches nothing would leave the record intact, and the row would then test
  // an undamaged text. Both expectations therefore guard the caller: the first for a missing text,
  // the second by searching again from at + 1 for a second occurrence.
  const std::size_t at = json.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  EXPECT_EQ(json.find(from, at + 1), std::string::npos) << from;
  // EXPECT_NE reports and goes on, so npos still reaches this line. Without the check,
  // std::string::replace would throw std::out_of_range and end the whole test instead of marking
  // one row.
  if (at != std::string::npos) json.replace(at, from.size(), to);
  return json;
}

// Each row starts from a fresh FinishedRecord, changes only what it names, and goes through
// RecordJson and ReadRecord. A new field of Record needs a row giving it a value other than its
// default, or a writer and reader that both forget it would still pass.
TEST(RecordJson, WrittenRecordsReadBackEqual) {
  struct Case {
    const char* name;
    std::function<void(Record&)> vary;
  };
  // The length 3 keeps the NUL: built from the bare literal, the string would stop after "a". The
  // rest covers both ends of the control range, 0x01 and 0x1f, the usual tab and line ends, and
  // 0x7f, which JSON allows unescaped.
  const std::string controls = std::string("a\0b", 3) + "\x01\x1f\t\r\n\x7f";
  const Case cases[] = {
      {"a run ended by its answers", [](Record&) {}},
      {"Russian surname, group and station",
       [](Record& r) {
         r.surname = "Щербакова-Ёлкина";
         r.group = "11Б";
         r.station = "класс-12";
       }},
      {"quotes and backslashes in every text",
       [](Record& r) {
         for (std::string* text :
              {&r.surname, &r.group, &r.testPath, &r.questions[0].text, &r.questions[0].answerText})
           *text = "\"a\\\" \\n\\u0000 '";
         r.gradeText = "\"Хорошо\"";
       }},
      {"control characters and a NUL in texts",
       [&](Record& r) {
         r.surname = controls;
         r.questions[1].text = "Строка 1\nСтрока 2" + controls;
       }},
      {"zero counts and no questions",
       [](Record& r) {
         // The whole record is replaced first, so the zeros have to be set after it. Wrong and
         // timeLimit are optional, and a zero in them must come back as a value, not as left out.
         r = UnfinishedRecord();
         r.askCount = r.loadedCount = r.asked = r.answered = r.right = 0;
         r.wrong = 0;
         r.timeLimit = 0;
         r.questions.clear();
       }},
      {"counts at the largest the reader takes",
       [](Record& r) {
         // The bound itself is accepted on both sides, 1000000 here and -1000000 for right and
         // wrong below. The damaged rows show the other side of it: 1000001 answers are refused as
         // out of range.
         r.askCount = r.loadedCount = r.asked = r.answered = 1000000;
         r.right = -1000000;
         r.wrong = -1000000;
         r.timeLimit = 1000000;
         r.questions[0].number = r.questions[0].answer = r.questions[0].score = 1000000;
       }},
      {"a time-out, the countdown past zero",
       [](Record& r) {
         r.endedBy = "timeout";
         // The time left is kept as text, so seconds below zero survive as they were shown and are
         // not parsed into a number.
         r.timeLeft = "0:-3";
       }},
      {"ended by the operator", [](Record& r) { r.endedBy = "operator"; }},
      {"continued twice on two stations, with extra time",
       [](Record& r) {
         r.order = {4, 1, 5};
         r.onScreen = 0;
         r.secondsUsed = 473;
         r.version = 12;
         // These continuations give three values and leave the version at its default; the row on
         // claims fills in the fourth.
         r.resumes = {{"2026-12-15T09:45:10+03:00", "room12-st03", 200},
                      {"2026-12-15T09:47:00+03:00", "класс-12", 260}};
         r.extraMinutes = 15;
         // The two grants, 5 and 10 minutes, add up to the 15 in extraMinutes. The total and the
         // list are separate fields, and both must come back.
         r.extraTime = {{"2026-12-15T09:45:10+03:00", 5}, {"2026-12-15T09:48:00+03:00", 10}};
       }},
      {"continued under a claim, each continuation with the version it went on from",
       [](Record& r) {
         r.version = 9;
         r.claim = 2;
         // The fourth value is the version each continuation went on from: 4, then 7, both below
         // the record's own version 9.
         r.resumes = {{"2026-12-15T09:45:10+03:00", "st12", 200, 4}, {"2026-12-15T09:47:00+03:00", "st14", 260, 7}};
       }},
      {"unfinished, its order and the position on screen",
       [](Record& r) {
         r = UnfinishedRecord();
         r.order = {4, 1, 5};
         r.onScreen = 2;
         r.secondsUsed = 113;
         r.version = 3;
       }},
      {"unfinished, the question on screen unanswered", [](Record& r) { r = UnfinishedRecord(); }},
      {"a test that could not be read", [](Record& r) { r.testSha256.clear(); }},
      {"a grade text that is empty", [](Record& r) { r.gradeText = ""; }},
      {"what a hand-made record leaves unsaid",
       [](Record& r) {
         // Reset optionals must come back empty. A reader that filled in 0 for a missing limit or
         // count would make the comparison fail, because an empty optional does not equal one
         // holding 0.
         r.id.clear();
         r.timeLimit.reset();
         r.wrong.reset();
         r.rightAnswers.reset();
       }},
      {"shuffled answers and sections: each position's order, the place shown, the section",
       [](Record& r) {
         r.order = {4, 1, 5};
         // One inner list for each of the three positions in order, of different lengths: 3, 2 and
         // 4 answers. Only the first question gets a place shown and the third gets no section, so
         // the keys must also work when just some questions have them.
         r.answerOrders = {{3, 1, 2}, {2, 1}, {1, 4, 3, 2}};
         r.questions[0].shown = 2;
         r.questions[0].section = "Алгебра";
         r.questions[1].section = "Геометрия «плоская»";
       }},
      {"answers worth more than one: the screen's 5 right of 3, 2 right answers and 5 points",
       [](Record& r) {
         // The scores become 2, 0 and 3, so right and points are both 5. Wrong is then asked less
         // right, 3 - 5 = -2, while rightAnswers stays 2. This is why the reader has to take a
         // negative wrong.
         r.questions[0].score = 2;
         r.questions[2].score = 3;
         r.right = r.points = 5;
         r.wrong = -2;
       }},
  };
  for (const Case& c : cases) {
    Record written = FinishedRecord();
    c.vary(written);
    const std::string json = RecordJson(written);
    std::string error;
    const std::optional<Record> read = ReadRecord(json, error);
    // The assertion has to be fatal, since the next line dereferences the optional. It also ends
    // the loop, so rows after a refused one are not tried in that run.
    ASSERT_TRUE(read) << c.name << ": " << error;
    EXPECT_EQ(*read, written) << c.name;
    // Comparing the records cannot show a change in how they are spelled. Writing the read record
    // again and comparing the bytes does.
    EXPECT_EQ(RecordJson(*read), json) << c.name << ": written again, the same bytes";
    EXPECT_TRUE(NamesRecordFormat(json)) << c.name;
  }
}

TEST(RecordJson, KeysTheReaderDoesNotKnowArePassedOver) {
  // The added values are an object holding a list, a text, a fraction and null, so the reader has
  // to skip whole values of different kinds. The first one even holds an "id" of its own ahead of
  // the real one; taking it for the record's id would fail the row.
  const std::string json = RecordJson(FinishedRecord());
  const struct {
    const char* name;
    std::string json;
  } cases[] = {
      {"a new key at the top",
       Replaced(json, "\"id\":", "\"resumedFrom\": {\"id\": [1, 2]}, \"id\":")},
      {"a new key about the test",
       Replaced(json, "\"path\":", "\"title\": \"Алгебра\", \"path\":")},
      {"a new key in a question",
       Replaced(json, "\"position\": 2,",
                "\"position\": 2, \"seconds\": 41.5, \"picture\": null,")},
      {"a new key last", Replaced(json, "\n  ]\n}", "\n  ],\n  \"signature\": \"x\"\n}")},
  };
  for (const auto& c : cases) {
    std::string error;
    const std::optional<Record> read = ReadRecord(c.json, error);
    ASSERT_TRUE(read) << c.name << ": " << error;
    // Every row is compared with the same untouched sample: an unknown key may neither change a
    // field nor shift the ones after it.
    EXPECT_EQ(*read, FinishedRecord()) << c.name;
  }
}

TEST(RecordJson, DamagedRecordsAreRefusedWithTheReason) {
  // Each damaged text is made from this one good record by a single change, so the reason reported
  // can come only from that change.
  const std::string json = RecordJson(FinishedRecord());
  // The list is left open here. Its row adds the closing bracket and moves the real questions
  // under the unknown key "q", which keeps the JSON well formed.
  std::string manyQuestions = "[";
  for (int i = 1; i <= 1001; ++i)
    manyQuestions += (i > 1 ? "," : "") + std::string("{\"position\": 0}");
  // Renaming a key makes it absent, because the reader passes over the new name. Changing a
  // value's kind gives a wrong type, and a number too large or fractional, such as 1.5 right
  // answers, is out of range. Where an object or list is replaced, the old one moves under an
  // unknown key, so the text still parses and only the named key is at fault.
  const struct {
    const char* name;
    std::string json;
    std::string reason;  // the whole reason, or its start when it ends in ": "
  } cases[] = {
      {"no bytes at all", "", "повреждённый JSON: "},
      {"a record cut short", json.substr(0, json.size() / 2), "повреждённый JSON: "},
      {"a JSON list", "[" + json + "]", "не запись Kvarel"},
      {"the format's name alone", "\"kvarel-result/2\"", "повреждённый JSON: "},
      {"another format", Replaced(json, "kvarel-result/2", "kvarel-result/0"), "не запись Kvarel"},
      {"a format yet to come", Replaced(json, "kvarel-result/2", "kvarel-result/3"),
       "не запись Kvarel"},
      {"no format", Replaced(json, "\"format\"", "\"form\""), "ключ format отсутствует"},
      {"a format that is a number", Replaced(json, "\"kvarel-result/2\"", "1"),
       "ключ format неверного типа"},
      {"no station", Replaced(json, "\"station\"", "\"place\""), "ключ station отсутствует"},
      {"a test that is a text", Replaced(json, "\"test\": {", "\"test\": \"x\", \"t\": {"),
       "ключ test неверного типа"},
      {"a hash that is a number", Replaced(json, "\"" + std::string(64, 'a') + "\"", "7"),
       "ключ sha256 неверного типа"},
      {"a surname that is a number", Replaced(json, "\"Петров\"", "17"),
       "ключ surname неверного типа"},
      {"finished as a text", Replaced(json, "\"finished\": true", "\"finished\": \"true\""),
       "ключ finished неверного типа"},
      {"answers counted in a text", Replaced(json, "\"answered\": 3", "\"answered\": \"3\""),
       "ключ answered неверного типа"},
      {"more answers than a million", Replaced(json, "\"answered\": 3", "\"answered\": 1000001"),
       "ключ answered вне пределов"},
      {"half an answer", Replaced(json, "\"right\": 2", "\"right\": 1.5"),
       "ключ right вне пределов"},
      {"right answers counted in a text",
       Replaced(json, "\"rightAnswers\": 2", "\"rightAnswers\": \"2\""),
       "ключ rightAnswers неверного типа"},
      {"points beyond a million", Replaced(json, "\"points\": 2", "\"points\": 1000001"),
       "ключ points вне пределов"},
      {"a time limit beyond a million minutes",
       Replaced(json, "\"timeLimit\": 20", "\"timeLimit\": 1e7"), "ключ timeLimit вне пределов"},
      {"a grade that is a text", Replaced(json, "\"grade\": 4", "\"grade\": \"4\""),
       "ключ grade неверного типа"},
      {"questions that are no list",
       Replaced(json, "\"questions\": [", "\"questions\": 3, \"q\": ["),
       "ключ questions неверного типа"},
      {"a question that is no object", Replaced(json, "\"questions\": [", "\"questions\": [7, "),
       "вопрос не объект"},
      {"more questions than any test has",
       Replaced(json, "\"questions\": [", "\"questions\": " + manyQuestions + "], \"q\": ["),
       "слишком много вопросов"},
      {"a scored question without its text",
       Replaced(json, "\"text\": \"Столица Франции?\"", "\"t\": 1"), "ключ text отсутствует"},
      {"a question without its place", Replaced(json, "\"position\": 3", "\"place\": 3"),
       "ключ position отсутствует"},
      {"no order", Replaced(json, "\"order\"", "\"ordre\""), "ключ order отсутствует"},
      {"an order holding a text", Replaced(json, "\"order\": []", "\"order\": [\"1\"]"),
       "ключ order: не номер вопроса"},
      {"answer orders that are no list",
       Replaced(json, "\"order\": []", "\"order\": [], \"answerOrders\": 3"), "ключ answerOrders неверного типа"},
      {"an answer order that is no list",
       Replaced(json, "\"order\": []", "\"order\": [], \"answerOrders\": [1]"),
       "ключ answerOrders: не порядок ответов"},
      {"an answer order longer than a question's answers",
       Replaced(json, "\"order\": []", "\"order\": [], \"answerOrders\": [[1,2,3,4,5,6,7,8,9]]"),
       "ключ answerOrders: не порядок ответов"},
      {"an answer order holding a text",
       Replaced(json, "\"order\": []", "\"order\": [], \"answerOrders\": [[\"1\"]]"),
       "ключ answerOrders: не номер ответа"},
      {"time used as a text", Replaced(json, "\"secondsUsed\": 0", "\"secondsUsed\": \"0\""),
       "ключ secondsUsed неверного типа"},
      {"no version", Replaced(json, "\"version\"", "\"versio\""), "ключ version отсутствует"},
      {"a continuation that is no object", Replaced(json, "\"resumes\": []", "\"resumes\": [1]"),
       "ключ resumes: элемент не объект"},
      {"a grant without its minutes",
       Replaced(json, "\"extraTime\": []", "\"extraTime\": [{\"at\": \"x\"}]"),
       "ключ minutes отсутствует"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ReadRecord(c.json, error)) << c.name;
    // For a reason ending in ": " something must follow the prefix, but what follows is not
    // compared. The other reasons are compared whole, so rewording a message in the reader means
    // changing its row.
    if (c.reason.ends_with(": "))
      EXPECT_TRUE(error.starts_with(c.reason) && error.size() > c.reason.size())
          << c.name << ": " << error;
    else
      EXPECT_EQ(error, c.reason) << c.name;
  }
}

// A record the first format's program wrote: every field it had, and nothing
// to continue from.
TEST(RecordJson, RecordsOfTheFirstFormatReadWithNothingToContinue) {
  std::string json = RecordJson(UnfinishedRecord());
  json = Replaced(json, "kvarel-result/2", "kvarel-result/1");
  // The search takes in the indentation, so the cut runs from the start of one line to the start
  // of another and leaves the questions line whole.
  const std::size_t from = json.find("  \"order\"");
  const std::size_t to = json.find("  \"questions\"");
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
  // Everything written between the two keys goes, not only the order. A field newly written there
  // is left out of this old record too, and must then read as the value it has in
  // UnfinishedRecord.
  json.erase(from, to - from);
  std::string error;
  const std::optional<Record> read = ReadRecord(json, error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(*read, UnfinishedRecord());
  EXPECT_TRUE(NamesRecordFormat(json));
}

// Records written before claims were made: the first writer's claim, and
// continuations that do not say the version they went on from.
TEST(RecordJson, RecordsWrittenBeforeClaimsReadAsTheFirstWritersClaim) {
  Record written = UnfinishedRecord();
  // The version is given as 0 because that is what a continuation without the key must read as;
  // any other number would be lost with the key, and the comparison below would fail.
  written.resumes = {{"2026-12-15T09:45:10+03:00", "st12", 200, 0}};
  std::string json = RecordJson(written);
  json = Replaced(json, "  \"claim\": 0,\n", "");
  // Six spaces pick out the version inside the continuation, as the record's own stands at two.
  // The comma before it goes as well, or the object would end in a comma and no longer parse.
  json = Replaced(json, ",\n      \"version\": 0", "");
  ASSERT_EQ(json.find("\"claim\""), std::string::npos);
  std::string error;
  const std::optional<Record> read = ReadRecord(json, error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(*read, written);
}

TEST(RecordJson, KeysNoReaderReliesOnAreTakenOnlyOfTheirKind) {
  const std::string json = RecordJson(UnfinishedRecord());
  Record expected = UnfinishedRecord();
  // Nothing readable leaves the empty value: no program, a count of 0, no text. The second
  // question may lose its text because it is still unanswered; a scored question without one is
  // refused.
  expected.program.clear();
  expected.askCount = 0;
  expected.questions[1].text.clear();
  // A program, a count of the test and the question on screen that say nothing readable.
  std::string odd = Replaced(json, "\"Kvarel 2.0\"", "2");
  odd = Replaced(odd, "\"askCount\": 3", "\"askCount\": \"3\"");
  odd = Replaced(odd, "\"Столица Франции?\"", "[]");
  std::string error;
  const std::optional<Record> read = ReadRecord(odd, error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(*read, expected);
}

// The check looks at the whole text: a record cut a few bytes before its end still holds its
// format key and is not named. Nor is a list around a record, as the format has to be a key of the
// outermost object.
TEST(RecordJson, OnlyAnObjectInTheRecordFormatNamesIt) {
  const std::string json = RecordJson(FinishedRecord());
  const struct {
    const char* name;
    std::string json;
    bool names;
  } cases[] = {
      {"a record", json, true},
      {"the format and nothing else", "{\"format\": \"kvarel-result/2\"}", true},
      {"the first format", "{\"format\": \"kvarel-result/1\"}", true},
      {"another format", "{\"format\": \"kvarel-result/3\"}", false},
      {"a list holding a record", "[" + json + "]", false},
      {"the format's name alone", "\"kvarel-result/2\"", false},
      {"a record cut short", json.substr(0, json.size() - 3), false},
  };
  for (const auto& c : cases) EXPECT_EQ(NamesRecordFormat(c.json), c.names) << c.name;
}

}  // namespace
}  // namespace records::testing

namespace records::testing {
namespace {

TEST(RecordJson, ARecordWithoutShuffleOrSectionsHasNoneOfTheirKeys) {
  const std::string json = RecordJson(FinishedRecord());
  // Two of the keys are searched for with their quotes, so that the same word inside a longer key
  // or a text would not count as the key.
  for (const char* key : {"answerOrders", "\"shown\"", "\"section\""}) EXPECT_EQ(json.find(key), std::string::npos) << key;
}

}  // namespace
}  // namespace records::testing
