#pragma once
// The record of one attempt as it is kept on disk: plain data and its JSON,
// without a window. Texts are UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test_ {

inline constexpr const char* RecordFormat = "kvarel-result/1";

struct RecordedQuestion {
  int position;  // 1, 2, ... in the order asked
  int number;    // its place in the test file, from 1
  std::string text;
  int answer;  // the answer chosen, 0 for none
  std::string answerText;
  int score;
};

struct Record {
  std::string id;  // random hex, also in the file name
  std::string program;
  std::string station;
  std::string account;
  std::string testPath;
  std::optional<std::string> testSha256;
  int askCount = 0;
  int loadedCount = 0;
  std::int32_t timeLimit = 0;
  std::string surname;
  std::string group;
  std::string started;
  std::string updated;
  std::optional<std::string> ended;
  bool finished = false;
  std::optional<std::string> endedBy;  // "answers" or "timeout"
  int asked = 0;
  int answered = 0;
  int right = 0;
  int wrong = 0;
  std::string timeLeft;  // m:ss
  std::optional<int> grade;
  std::optional<std::string> gradeText;
  std::vector<RecordedQuestion> questions;
};

std::string RecordJson(const Record& record);

// The time left as "m:ss", the seconds with two digits.
std::string TimeLeftText(std::int32_t remainMin, std::int32_t remainSec);

// A part of a file name that every file system and Windows share takes: path
// separators, control characters, characters Windows refuses and a leading dot
// become "_", trailing dots and blanks go; Cyrillic and other letters stay.
std::string SafeFileNamePart(const std::string& utf8);

// start_station_surname_group_id.json, each part made safe.
std::string RecordFileName(const std::string& fileTime, const Record& record);

}  // namespace test_
