// The largest record the program may write: every text, list and count at
// the bound the writer keeps, continued once more at the bounds. It reads back
// whole in the program's own reader and in kvarel-results'.
#include <gtest/gtest.h>

#include <string>

#include "attempt.h"
#include "records/file_name.h"
#include "records/record_json.h"
#include "run/continuation.h"
#include "testdata/bank.h"
#include "testdata/options.h"

namespace {

using namespace test_;

// Of characters JSON writes as six bytes each.
std::string Longest(std::size_t characters) { return std::string(characters, '\x01'); }

// Interrupted on the last question of the largest test, every text at its
// longest, continued as often as a continuation is still offered.
records::Record AtTheBounds() {
  records::Record r;
  const std::string text = Longest(records::kMaxTextCharacters);
  r.id = r.program = r.station = r.account = r.surname = r.group = text;
  r.started = r.updated = r.timeLeft = text;
  r.testPath = "/" + Longest(records::kMaxPathBytes - 1);
  r.testSha256 = std::string(64, 'a');
  r.askCount = r.asked = r.loadedCount = kMaxQuestions;
  r.timeLimit = records::kMaxRecordedCount;
  r.answered = kMaxQuestions - 1;
  r.right = r.answered * 255;
  r.wrong = r.answered - r.right;
  for (int position = 1; position <= kMaxQuestions; ++position) {
    r.order.push_back(position);
    r.questions.push_back({position, position, Longest(kQuestionTextCapacity),
                           position < kMaxQuestions ? kMaxAnswers : 0,
                           position < kMaxQuestions ? Longest(kAnswerTextCapacity) : "", 255});
    // Shuffled answers and a section's title, of more bytes than any title has.
    r.questions.back().shown = position < kMaxQuestions ? kMaxAnswers : 0;
    r.questions.back().section = Longest(kMaxSectionTitle);
    r.answerOrders.push_back({8, 7, 6, 5, 4, 3, 2, 1});
  }
  r.onScreen = kMaxQuestions;
  r.secondsUsed = records::kMaxRecordedCount;
  r.version = records::kMaxRecordedCount - 2;
  r.resumes.assign(records::kMaxResumptions - 1, {text, text, records::kMaxRecordedCount});
  for (int tries = 0;
       tries < 1000 &&
       GrantMinutes(r, text, records::kMaxGrantedMinutes / records::kMaxExtraTimeGrants);
       ++tries) {
  }
  return r;
}

TEST(LargestRecord, ReadsBackInTheProgramAndInTheReport) {
  records::Record r = AtTheBounds();
  EXPECT_EQ(r.extraTime.size(), static_cast<std::size_t>(records::kMaxExtraTimeGrants));
  EXPECT_EQ(r.extraMinutes, records::kMaxGrantedMinutes);
  EXPECT_FALSE(GrantMinutes(r, "t", 1)) << "no grant past the bounds";

  // Still offered, and continued once more as the program does.
  const Here here{r.testSha256,
                  r.testPath,
                  "st",
                  r.account,
                  kMaxQuestions,
                  kMaxQuestions,
                  records::kMaxRecordedCount};
  ASSERT_EQ(JudgeRecords({{r, records::OwnFileName(r), FoundRecord::Spool, 600}}, here),
            std::vector{Verdict::Offered});
  NoteResumption(r, Longest(records::kMaxTextCharacters), Longest(records::kMaxTextCharacters));
  ++r.version;
  EXPECT_EQ(JudgeRecords({{r, records::OwnFileName(r), FoundRecord::Spool, 600}}, here),
            std::vector{Verdict::Unusable})
      << "no continuation past the bound";

  const std::string json = records::RecordJson(r);
  EXPECT_LT(json.size(), std::size_t{1} << 20) << "under the megabyte a copier carries";
  RecordProperty("bytes", static_cast<int>(json.size()));
  std::string error;
  const auto read = records::ReadRecord(json, error);
  ASSERT_TRUE(read) << error;
  EXPECT_TRUE(*read == r);
  const auto attempt = ReadAttempt(json, error);
  ASSERT_TRUE(attempt) << error;
  r.questions.pop_back();  // the report counts the scored questions only
  EXPECT_TRUE(static_cast<const records::Record&>(*attempt) == r);
}

}  // namespace
