#pragma once
// The record of one attempt, as the program keeps it and kvarel-results reads
// it back: plain data, texts in UTF-8.
#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace records {

// Written into every record; a reader takes only what names it, or the
// format before it, whose records lack what a continuation needs.
inline constexpr std::string_view kRecordFormat = "kvarel-result/2";
inline constexpr std::string_view kFirstRecordFormat = "kvarel-result/1";

// What a reader takes: counts within a million either way, lists of at most
// a thousand items.
inline constexpr int kMaxRecordedCount = 1000000;
inline constexpr int kMaxRecordedItems = 1000;
inline constexpr int kMaxRecordedAnswers = 8;  // answers to one question

// What the program writes, well within what its reader and kvarel-results
// take, and under the megabyte a copier carries even at its largest: texts of
// at most 255 characters (a registration entry as its input takes it, a
// station's name, a time), the test's path of at most 4096 bytes and the
// test's own texts; at most 100 continuations of one attempt and 100 grants
// of extra time, 6000 minutes in all. A record beyond them is none of the
// program's.
inline constexpr std::size_t kMaxTextCharacters = 255;
inline constexpr std::size_t kMaxPathBytes = 4096;
inline constexpr int kMaxResumptions = 100;
inline constexpr int kMaxExtraTimeGrants = 100;
inline constexpr int kMaxGrantedMinutes = 6000;

struct RecordedQuestion {
  int position;  // 1, 2, ... in the order asked
  int number;    // its place in the test file, from 1
  std::string text;
  int answer;  // the answer chosen, 0 for none
  std::string answerText;
  int score;
  // Where the chosen answer stood on screen, when the answers were shuffled;
  // 0 otherwise. answer keeps the file's numbering, so attempts compare.
  int shown = 0;
  std::string section = {};  // the section it was drawn from; empty without sections
  auto operator<=>(const RecordedQuestion&) const = default;
};

// The operator continued the attempt after the program had stopped.
struct Resumption {
  std::string at;  // local time of the continuation
  std::string station;
  int secondsUsed;  // test time used when it was continued
  int fromVersion = 0;  // the version it went on from; 0 in a record that did not say
  auto operator<=>(const Resumption&) const = default;
};

// Minutes the operator added to the time limit.
struct ExtraTime {
  std::string at;
  int minutes;
  auto operator<=>(const ExtraTime&) const = default;
};

// The texts that JSON writes as null while there is nothing to say are empty.
struct Record {
  std::string id;  // random hex, also in the file name
  std::string program;
  std::string station;
  std::string account;
  std::string testPath;
  std::string testSha256;  // empty when the test could not be read
  int askCount = 0;
  int loadedCount = 0;
  std::optional<int> timeLimit;  // minutes; a hand-made record may not say
  std::string surname;
  std::string group;
  std::string started;
  std::string updated;
  std::string ended;  // empty while unfinished
  bool finished = false;
  std::string endedBy;  // "answers" or "timeout"; empty while unfinished
  int asked = 0;
  int answered = 0;
  // Right and wrong as the results screen shows them: the sum of the scores,
  // and the answers less that sum. Kept for the readers of earlier records.
  int right = 0;
  std::optional<int> wrong;  // a hand-made record may not say
  // The answers that scored (records/scores.h) and the sum of their scores.
  // A record from before these were written gives its right as the points,
  // and the answers that scored when it lists every answer; otherwise it
  // cannot say them.
  std::optional<int> rightAnswers;
  int points = 0;
  std::string timeLeft;      // m:ss
  std::optional<int> grade;
  std::optional<std::string> gradeText;
  // Every question asked so far in the order asked, the one on screen too.
  std::vector<RecordedQuestion> questions;
  // What a continuation needs; a record of the first format has none of it.
  std::vector<int> order;  // every question number to be asked, in order
  // Per position of order the answers (file numbers) in the order shown;
  // empty when the answers were not shuffled.
  std::vector<std::vector<int>> answerOrders;
  int onScreen = 0;        // the position on screen, 0 before the first and after the end
  int secondsUsed = 0;     // test time used, as the countdown counts it
  int version = 0;         // grows with every write of the attempt
  int claim = 0;           // the claim it is written under: 0, then one more at each continuation
  std::vector<Resumption> resumes;
  int extraMinutes = 0;  // the sum of the grants
  std::vector<ExtraTime> extraTime;
  bool operator==(const Record&) const = default;
};

}  // namespace records
