#pragma once
// One attempt as kvarel-results reads it from a record file.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct AnsweredQuestion {
  int number;  // place in the test file
  std::string text;
  int answer;
  int score;
};

struct Attempt {
  std::string file;
  std::string id;
  std::string station;
  std::string testPath;
  std::string testSha256;  // empty when the test could not be read
  std::string surname;
  std::string group;
  std::string started;
  std::string updated;
  std::string ended;  // empty while unfinished
  bool finished = false;
  std::string endedBy;
  int asked = 0;
  int answered = 0;
  int right = 0;
  std::string timeLeft;
  std::optional<int> grade;
  std::vector<AnsweredQuestion> questions;  // scored ones only
};

// Bigger files are no records of ours.
inline constexpr std::size_t MaxRecordBytes = 4 << 20;

// Reads a record; nothing, with the reason in error, when the bytes are no
// record of ours or are damaged.
std::optional<Attempt> ReadAttempt(std::string_view bytes, std::string& error);

// The same attempt found twice (spool and share) counts once: the latest
// version of each is kept, in order of start.
std::vector<Attempt> OncePerAttempt(std::vector<Attempt> attempts);

// The name a teacher knows the test by: its file's folder.
std::string TestName(const Attempt& attempt);

// The attempt ended because the test's time was up.
bool TimedOut(const Attempt& attempt);

// From the start to the end, or to the last answer of an unfinished attempt;
// nothing when the times cannot be read or the clock went back.
std::optional<long> SecondsTaken(const Attempt& attempt);

// The time left as the record gives it ("m:ss"); a time that has run out
// (negative parts) is none left. Nothing when it cannot be read.
std::optional<long> SecondsLeft(const Attempt& attempt);
