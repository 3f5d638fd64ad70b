/*
 * Carries an attempt between the run's global values and its record, in both directions. NewRecord
 * and UpdateRecord fill the record from the run; RunFromRecord and ChosenInRecord bring the run
 * back from it. UnfitReason compares a record with the loaded bank and has to pass first, because
 * EndTimedOut and RunFromRecord take the record's numbers as they stand. Restored totals are
 * scored from the bank, not read from the record. Positions, answers and slots count from 1, the
 * record's vectors from 0.
 */
#include "run/record.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/runtime/clock.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/digest.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/station.h"
#include "platform/runtime/version.h"
#include "records/scores.h"
#include "records/time_left.h"
#include "run/answer_score.h"
#include "run/continuation.h"
#include "run/countdown_figures.h"
#include "run/results_text.h"
#include "run/state.h"
#include "testdata/answer_order.h"
#include "testdata/bank.h"
#include "testdata/options.h"

namespace test_ {
namespace {

// A text of the test file: Windows-1251 lines, each ended by a CR.
std::string TestText(std::string_view ansi) {
  // UnfitReason compares recorded texts with what this function returns, so a change in the
  // conversion or trimming would make records already written look unfit.
  std::string text = platform::AnsiToUtf8(ansi);
  for (char& c : text)
    if (c == '\r') c = '\n';
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The answer of a position is at chosen[position - 1]. The question on screen has no entry there
// yet and keeps answer 0, an empty text and score 0.
records::RecordedQuestion QuestionAt(int position, const std::vector<std::int32_t>& chosen) {
  const int number = Order[position];
  const TQuestion& q = Questions[number];
  records::RecordedQuestion r{position, number, TestText(q.Text.View()), 0, "", 0};
  if (position <= static_cast<int>(chosen.size())) {
    r.answer = chosen[position - 1];
    // An answer outside the question's range is recorded by number but gets neither text nor
    // score.
    if (r.answer >= 1 && r.answer <= q.AnswerCount) {
      r.answerText = TestText(q.Answers[r.answer].View());
      r.score = AnswerScore(number, r.answer);
    }
    if (AnswersShuffled()) r.shown = SlotOf(position, r.answer);
  }
  r.section = SectionTitleOf(LoadedOptions, number);
  return r;
}

// Each order of answers a record gives must be one of its question's answers
// in some order, so that the screen can show it again.
std::optional<std::string> UnfitAnswerOrders(const records::Record& record) {
  // No orders at all is valid: the answers were shown in the file's order.
  if (record.answerOrders.empty()) return std::nullopt;
  if (record.answerOrders.size() != record.order.size()) return "в ней не тот порядок ответов";
  for (std::size_t k = 0; k < record.order.size(); ++k) {
    const int number = record.order[k];
    if (number < 1 || number > LoadedCount) return "вопрос " + std::to_string(k + 1) + " не из этой выборки";
    // A sorted copy must read 1, 2, 3 and so on: {3, 1, 2} passes, {1, 1, 3} fails at its second
    // element. The size check after the loop catches a list that is too short or too long.
    std::vector<int> answers = record.answerOrders[k];
    std::sort(answers.begin(), answers.end());
    for (std::size_t i = 0; i < answers.size(); ++i)
      if (answers[i] != static_cast<int>(i + 1)) return "в ней не тот порядок ответов";
    if (static_cast<int>(answers.size()) != Questions[number].AnswerCount) return "в ней не тот порядок ответов";
  }
  return std::nullopt;
}

}  // namespace

std::string TestPath() {
  // NewRecord and FindInterrupted both take the path from here, so the two are spelled alike.
  // Symbolic links are not resolved.
  return std::filesystem::absolute(platform::ResolvePath(kTestFileName)).lexically_normal().string();
}

records::Record NewRecord(std::time_t now) {
  records::Record record;
  // Begin calls NewRecord again for each file name it tries, and each call draws a new id.
  record.id = platform::RandomHex(4);
  record.program = "Kvarel " KVAREL_VERSION;
  record.station = platform::HostName();
  record.account = platform::LoginName();
  record.testPath = TestPath();
  record.testSha256 = TestSha256.value_or("");
  record.surname = Surname;
  record.group = Group;
  record.started = platform::IsoLocalTime(now);
  return record;
}

// Rebuilds the lists from the run values at each write instead of adding to them, so writing twice
// does not double them. The id, the start and the extra minutes stay as they were.
void UpdateRecord(records::Record& record, const std::vector<std::int32_t>& chosen, bool firstWrite,
                  std::time_t now) {
  record.updated = platform::IsoLocalTime(now);
  // The test's figures, also over those of a record continued.
  record.askCount = AskCount;
  record.loadedCount = LoadedCount;
  // A limit past what a reader takes is as good as none: written at the bound.
  record.timeLimit = std::clamp(TimeLimit, -records::kMaxRecordedCount, records::kMaxRecordedCount);
  record.asked = AskCount;
  // While a question is on screen Pos is one past it: with Pos 5, question 4 is shown and 3 are
  // answered, and a Total of 2 leaves 1 wrong.
  record.answered = Pos - 2;
  record.right = Total;
  record.wrong = Pos - 2 - Total;
  // Before the countdown's first pass the time left is the whole limit.
  const TimeLeft whole = RemainingTime(TimeLimit, 0);
  record.timeLeft = firstWrite && !Finished ? records::TimeLeftText(whole.min, whole.sec)
                                            : records::TimeLeftText(RemainMin, RemainSec);
  record.order.clear();
  for (int position = 1; position <= std::min<int>(AskCount, kMaxQuestions); ++position)
    record.order.push_back(Order[position]);
  record.answerOrders.clear();
  if (AnswersShuffled())
    for (int position = 1; position <= std::min<int>(AskCount, kMaxQuestions); ++position) {
      std::vector<int>& shown = record.answerOrders.emplace_back();
      const int number = Order[position];
      // A number outside the table gives an empty list rather than none, so answerOrders keeps one
      // entry per position, as UnfitAnswerOrders requires.
      const int answers = number >= 1 && number <= kMaxQuestions ? Questions[number].AnswerCount : 0;
      for (int slot = 1; slot <= answers; ++slot) shown.push_back(AnswerAt(position, slot));
    }
  record.onScreen = !Finished && Pos >= 2 && Pos - 1 <= AskCount ? Pos - 1 : 0;
  // As the countdown counts it, never beyond the time given.
  const std::int64_t given = std::int64_t{GivenMinutes(TimeLimit, ExtraMinutes)} * 60;
  // The inner clamp keeps the upper bound from falling below 0, which std::clamp does not allow.
  record.secondsUsed = static_cast<int>(std::clamp<std::int64_t>(
      firstWrite ? UsedBefore : Elapsed, 0, std::clamp<std::int64_t>(given, 0, records::kMaxRecordedCount)));
  record.questions.clear();
  // Positions scored, and the question on screen while the test runs.
  const int shown = Finished ? Pos - 2 : std::min<int>(Pos - 1, AskCount);
  for (int position = 1; position <= shown; ++position)
    if (Order[position] >= 1 && Order[position] <= kMaxQuestions)
      record.questions.push_back(QuestionAt(position, chosen));
  // A question the bank cannot show is not listed, and scored nothing.
  record.points = Total;
  // Taken from the record itself, so it comes after the question list is rebuilt.
  record.rightAnswers = static_cast<int>(records::ListedScoresOf(record).rightAnswers);
  if (Finished) {
    record.ended = record.updated;
    record.finished = true;
    // A true FirstTimeout is recorded as an end by answers, a false one as a time-out.
    record.endedBy = FirstTimeout ? "answers" : "timeout";
    GradeRecord(record, Total);
  } else {
    // A grade is given at the end only, whatever a record continued said.
    record.grade.reset();
    record.gradeText.reset();
  }
}

void GradeRecord(records::Record& record, std::int32_t total) {
  // One step picks both grade and text: step 2 gives grade 4 and ThresholdTexts[2].
  const int step = GradeStep(total, Thresholds);
  record.grade = 6 - step;
  record.gradeText = TestText(ThresholdTexts[step]);
}

std::optional<std::string> UnfitReason(const records::Record& record) {
  if (record.askCount != AskCount || record.asked != AskCount || record.loadedCount != LoadedCount)
    return "в ней другое число вопросов";
  // The one extra is the question on screen: with 3 answered, at most 4 may be listed.
  if (static_cast<int>(record.questions.size()) > record.answered + 1)
    return "в ней лишние вопросы";
  if (const std::optional<std::string> unfit = UnfitAnswerOrders(record)) return unfit;
  for (const records::RecordedQuestion& q : record.questions) {
    const std::string at = "вопрос " + std::to_string(q.position);
    // The position is checked before it indexes order, and the number before it indexes Questions
    // below.
    if (q.position < 1 || q.position > static_cast<int>(record.order.size()) ||
        q.number != record.order[q.position - 1] || q.number < 1 || q.number > LoadedCount)
      return at + " не из этой выборки";
    if (q.position > record.answered && q.position != record.onScreen)
      return at + " не из этой выборки";
    const TQuestion& question = Questions[q.number];
    if (q.text != TestText(question.Text.View())) return at + " не совпадает с тестом";
    // The question on screen has no answer yet.
    if (q.position > record.answered) continue;
    if (q.answer < 0 || q.answer > question.AnswerCount) return at + ": такого ответа нет в тесте";
    // Answer 0 means none was chosen, and its recorded text must then be empty.
    const std::string answer =
        q.answer == 0 ? std::string() : TestText(question.Answers[q.answer].View());
    if (q.answerText != answer) return at + ": ответ не совпадает с тестом";
  }
  return std::nullopt;
}

std::int32_t TotalFromBank(const records::Record& record) {
  std::int32_t total = 0;
  // Stops at the shorter of the two counts and leaves out the question on screen, which lies past
  // answered.
  for (int position = 1;
       position <= record.answered && position <= static_cast<int>(record.questions.size());
       ++position) {
    const records::RecordedQuestion& q = record.questions[position - 1];
    total += AnswerScore(q.number, q.answer);
  }
  return total;
}

// The scores are rewritten before ListedScoresOf counts from the record, and a listed question
// past answered gets 0. The grade comes last, from the new total.
void EndTimedOut(records::Record& record, const std::string& now) {
  for (records::RecordedQuestion& q : record.questions)
    q.score = q.position <= record.answered ? AnswerScore(q.number, q.answer) : 0;
  record.right = record.points = TotalFromBank(record);
  EndAsTimeOut(record, now, TimeLimit);
  record.rightAnswers = static_cast<int>(records::ListedScoresOf(record).rightAnswers);
  GradeRecord(record, record.right);
}

// Reverses UpdateRecord: onScreen 4 gives Pos 5. Call it before ContinueRecord, which writes these
// run values straight back into the record.
void RunFromRecord(const records::Record& record) {
  for (int position = 1; position <= static_cast<int>(record.order.size()); ++position)
    Order[position] = record.order[position - 1];
  // The answers come back in the order the student saw them, or the file's.
  ResetAnswerOrder();
  // With no recorded orders the loops do nothing and the order just reset stands, so the reset
  // must come first.
  for (int position = 1; position <= static_cast<int>(record.answerOrders.size()); ++position)
    for (int slot = 1; slot <= static_cast<int>(record.answerOrders[position - 1].size()); ++slot)
      AnswerOrder[position][slot] = static_cast<std::uint8_t>(record.answerOrders[position - 1][slot - 1]);
  Surname = record.surname;
  Group = record.group;
  Total = TotalFromBank(record);
  Selected = 0;
  // The next press scores the question on screen and shows the one after it.
  Pos = record.onScreen + 1;
  Answered = false;
  UsedBefore = record.secondsUsed;
  ExtraMinutes = record.extraMinutes;
  StartTime = platform::TimeOfDay();
  // ContinueRecord's write does not count as a first one, so it records Elapsed and the remaining
  // time as set here, without waiting for the countdown. ExtraMinutes must already be set for the
  // sum below.
  Elapsed = UsedBefore;
  const TimeLeft left = RemainingTime(GivenMinutes(TimeLimit, ExtraMinutes), Elapsed);
  RemainMin = left.min;
  RemainSec = left.sec;
}

std::vector<std::int32_t> ChosenInRecord(const records::Record& record) {
  std::vector<std::int32_t> chosen;
  // Leaves out the question on screen. With 3 answered and question 4 shown the list has Pos - 2
  // entries, so KeepRecord adds nothing until the next press.
  for (int position = 1; position <= record.answered && position <= static_cast<int>(record.questions.size());
       ++position)
    chosen.push_back(record.questions[position - 1].answer);
  return chosen;
}

}  // namespace test_
