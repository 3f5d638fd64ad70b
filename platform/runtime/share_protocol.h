#pragma once
// What the share's copier and the program say to each other: the size a
// record may have, and the copier's answer to a look at a folder. The copier
// writes the answer and the program reads it through this one header.
//
// The answer is a stream of entries, each flushed as it is made, so that a
// copier killed at the program's deadline still hands over what it found:
//   record SECONDS LENGTH NAME\n  and LENGTH bytes of the record
//   ...
//   skipped COUNT UNREAD\n         last: the look went through the folder
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The largest record the program can write, fifty questions with every text
// at its longest and all of it escaped, is under 200 KB. A file larger than
// this is no record and is never read past its size.
inline constexpr std::size_t kMaxCopiedRecordBytes = std::size_t{1} << 20;

// A look answers at most this many records, newest first, and at most this
// many bytes of them: a folder of any size costs the window the same.
inline constexpr int kLookRecords = 100;
inline constexpr std::size_t kLookAnswerBytes = std::size_t{8} << 20;
// It opens at most this many files, newest first by the start in their names:
// a share of years of records is looked at as fast as it is listed.
inline constexpr int kLookFiles = 300;
// The copier opens no file after this long but the newest, and says how many
// it left.
inline constexpr int kLookMilliseconds = 400;
// The most the answer can be, its entries' lines with it.
inline constexpr std::size_t kMaxLookAnswerBytes = kLookAnswerBytes + std::size_t{kLookRecords + 1} * 512;

// A record the copier found in a folder, finished or not.
struct FolderRecord {
  std::string name;
  // Since it last changed, by the folder's own clock; negative when unknown.
  long unchangedSeconds;
  std::string bytes;
};

struct LookAnswer {
  std::vector<FolderRecord> records;
  // Records passed over alone: too large, unreadable, broken, or past the
  // bounds of the answer.
  int skipped = 0;
  // Files named as records that were not opened, past kLookFiles or the
  // copier's time.
  int unread = 0;
  // The copier went through the folder and said so; otherwise records holds
  // what it had said before it was stopped.
  bool complete = false;
};

// One entry of the answer.
std::string LookRecordEntry(const FolderRecord& record);
std::string LookEndEntry(int skipped, int unread);

// The answer as far as it is whole; a broken entry ends it.
LookAnswer ReadLookAnswer(std::string_view output);

}  // namespace platform
