#pragma once
// What the share's copier and the program say to each other: how the copier
// is called, the size a record may have, and the copier's answer to a look at
// a folder. Both sides go through this one header.
//
// The copier, kvarel-share-copy, is called in one of three ways:
//   SPOOL SHARE                  a pass: the spool's records copied to the
//                                share; exits 0 when the share holds every
//                                one, 1 when some wait for the next pass
//   --look FOLDER SHA256         the records of that test in the folder, the
//                                answer below; exits 1 when it cannot be read
//   --claim SHARE NAME CLAIM     the claim of the attempt of the record NAME,
//                                written under CLAIM, for this station; its
//                                answer as records/claims.h writes it; exits 1
//                                when the share could not take it
// and exits 2 when called otherwise.
//
// The look's answer is a stream of entries, each flushed as it is made, so
// that a copier killed at the program's deadline still hands over what it
// found:
//   record SECONDS LENGTH NAME\n  and LENGTH bytes of the record
//   ...
//   skipped COUNT UNREAD\n         last: the look went through the folder
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr const char* kShareCopierName = "kvarel-share-copy";
inline constexpr const char* kLookArgument = "--look";
inline constexpr const char* kClaimArgument = "--claim";

// The largest record the program can write, fifty questions with every text
// at its longest and all of it escaped, is under 200 KB. A file larger than
// this is no record, wherever it lies, and is never read past its size: not
// by the copier, not by the program, not by kvarel-results.
inline constexpr std::size_t kMaxRecordFileBytes = std::size_t{1} << 20;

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

// A record found in a folder, finished or not: what the copier reads and
// passes on, and what the program reads from its answer.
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
