#pragma once
// The room as the live page follows it, pass by pass: the record files found,
// the attempts they hold and when each attempt was last seen to change. It
// opens no file and reads no clock: a pass brings the files the walk found,
// the bytes of those the watcher asked for and the time by the watcher's own
// monotonic clock, so that no station's clock decides which station is silent.
// Of a share of years, the first pass keeps each record no page can show any
// more as a few hashes only, and never reads its file again while it stays.
#include <chrono>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "attempt.h"
#include "record_files.h"
#include "room_hash_table.h"
#include "room_tile.h"

// The watcher's monotonic clock, from any start.
using RoomMoment = std::chrono::milliseconds;

struct RoomSettings {
  std::chrono::seconds every{5};  // between passes
  // An attempt stays on the page this long after its end or its last change.
  std::chrono::seconds since{3 * 3600};
};

// A file of one pass, with what reading it gave when the watcher asked for it.
struct SeenFile {
  FoundFile file;
  std::optional<RecordBytes> read;
};

// A record too old for the page when the watch begins: only what tells its
// attempt and its version again, should a copy of it change later.
struct SettledRecord {
  std::uint64_t key = 0;     // its attempt's, hashed
  std::uint64_t fields = 0;  // every field read, hashed: equal for the same record
  // Which of two copies counts, as WrittenBefore has it but for the last
  // update: finished, claim, version and answers, one after another.
  std::uint64_t progress = 0;
};

// What a file read gave, as the watcher keeps it: the record without the
// questions' texts, which no tile shows, shared by every place that holds it.
struct RoomReading {
  std::shared_ptr<const Attempt> attempt;  // nothing when it is no record, or settled
  std::optional<SettledRecord> settled;    // a record written before oldBefore
  std::string why;                         // why not
  bool damaged = false;                    // the bytes were read but are no record
};

// Parses what was read of the file at path; any thread may. A record last
// written before oldBefore (seconds since the epoch) is kept as settled only.
RoomReading ReadForRoom(const RecordBytes& read, const std::string& path,
                        std::optional<std::int64_t> oldBefore = std::nullopt);

// A file of one pass, its bytes already parsed (on every core, by the poll)
// when the watcher asked for them.
struct ParsedFile {
  FoundFile file;
  std::optional<RoomReading> reading;
};

// The attempts of one test: the same bytes, wherever its folder.
struct RoomTest {
  std::string name;  // its folder's name
  std::string sha256;
  std::vector<RoomTile> tiles;  // by station
};

struct RoomView {
  std::vector<RoomTest> tests;  // by name
  // What the page cannot show as tiles, "path: why, пропущен.": files that
  // stay damaged or unreadable with nothing good read from them before, and
  // whatever the walk passed over.
  std::vector<std::string> notes;
};

class RoomWatcher {
 public:
  explicit RoomWatcher(RoomSettings settings) : settings_(settings) {}

  // For each file found, whether it must be read: new, changed since it was
  // read, changed at the pass before, or failing and not yet judged damaged.
  // An unchanged file is not read again.
  std::vector<bool> ToRead(const std::vector<FoundFile>& files) const;

  // One pass. The files the walk could not list (found.unlisted) keep what
  // they showed before.
  void Pass(const std::vector<SeenFile>& files, const FoundRecords& found, RoomMoment now);
  // The same, of files parsed already.
  void PassParsed(const std::vector<ParsedFile>& files, const FoundRecords& found, RoomMoment now);
  // The same in parts, as the walk finds the files: Settled for each file
  // found, then Take for those it does not hold, then EndPass once.
  // A file of a settled record, unchanged: counted as found, not to be read.
  bool Settled(const FoundFile& file);
  void Take(const std::vector<ParsedFile>& files, RoomMoment now);
  void EndPass(const FoundRecords& found, RoomMoment now);

  // Before which time (seconds since the epoch, by wallNow) a record the
  // first pass reads can never be shown: --since before now. Nothing at later
  // passes, whose new records are news.
  std::optional<std::int64_t> OldBefore(std::time_t wallNow) const;

  // Attempts kept whole, for a test to see what a share of years costs.
  std::size_t AttemptsKept() const { return attempts_.size(); }

  // The page as of now; wallNow, the watcher's own wall clock, only tells
  // which ended attempts are older than --since by their records' times.
  RoomView View(RoomMoment now, std::time_t wallNow) const;

  // What has just turned out to stay damaged or unreadable, or has just been
  // passed over, each said once: "path: why, пропущен.".
  std::vector<std::string> TakeNews();

 private:
  struct Watched {
    FileStamp stamp;
    std::shared_ptr<const Attempt> good;  // the last version that read
    std::uint64_t generation = 0;         // new whenever good changes, unique among all files
    std::string why;                      // why the last reading failed; empty when it read
    bool damaged = false;                 // the bytes were read but are no record
    RoomMoment failingSince{};
    int failedReads = 0;
    bool judged = false;  // failing long enough to be called so
    bool readAgain = false;
    std::uint64_t lastPass = 0;    // the last pass that found it
    std::uint64_t settledKey = 0;  // it held a settled record before it changed
  };
  // A file whose record is settled, by its path hashed: only what tells
  // whether it changed.
  struct SettledFile {
    std::uint64_t stamp = 0;  // hashed
    std::uint64_t key = 0;
    std::uint32_t lastPass = 0;
  };
  // A settled attempt, by its key hashed: what tells its latest record again.
  // Only the first pass settles, so it never changed while watched.
  struct SettledAttempt {
    std::uint64_t fields = 0;
    std::uint64_t progress = 0;
    std::uint32_t copies = 0;  // settled files that hold it
  };
  struct Followed {
    std::shared_ptr<const Attempt> latest;
    std::string source;  // the file it was read from
    std::uint64_t generation = 0;
    RoomMoment changedAt{};
    bool changedWhileWatching = false;
    std::optional<std::int64_t> writtenAt;
    bool present = false;  // some file holds it at the last pass
    // Of an attempt settled before and revived, until a file of it is read
    // again (latest is nothing till then): its record's fields, hashed.
    std::uint64_t fields = 0;
  };

  void Take(const std::string& path, Watched& watched, const RoomReading& reading, bool changed,
            RoomMoment now);
  void Settle(const std::string& path, const FileStamp& stamp, const SettledRecord& record);
  bool Shown(const Followed& followed, RoomMoment now, std::time_t wallNow) const;

  RoomSettings settings_;
  std::map<std::string, Watched> files_;  // by path
  std::map<AttemptKeyType, Followed> attempts_;
  // Records no page can show any more, by hashed path and key; an unchanged
  // file of one is never read again.
  RoomHashTable<SettledFile> settled_;
  RoomHashTable<SettledAttempt> settledAttempts_;
  std::vector<std::string> passedOver_;
  std::vector<std::string> news_;
  std::uint64_t passes_ = 0;
  std::uint64_t generations_ = 0;
};
