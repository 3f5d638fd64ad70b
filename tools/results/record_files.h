#pragma once
// The record files under the paths a teacher names. A results folder may hold
// whatever a station's account put there: links, named pipes, devices, folders
// nobody may enter. A link inside a folder is not followed, only regular files
// are read, and nothing waits for a writer; whatever is passed over is said,
// but for the program's own half-written copies.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What tells one version of a file from the next without reading it: a record
// is replaced by renaming a new file over it, and a copy written in place
// changes its size or times.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  auto operator<=>(const FileStamp&) const = default;
};

struct FoundFile {
  std::string path;
  // Named by the teacher: a link there is theirs to follow.
  bool named = false;
  FileStamp stamp;  // as the walk found it
};

struct FoundRecords {
  std::vector<FoundFile> files;         // in a fixed order: by path, folder by folder
  std::vector<std::string> passedOver;  // "path: why, пропущен", one for each
  // Of those, the paths passed over for a fault that may pass (a folder that
  // would not open or list, an entry that would not answer): whatever lies
  // there may still be, only not seen this time.
  std::vector<std::string> unlisted;
};

FoundRecords FindRecords(const std::vector<std::string>& paths);

// The same walk, each file handed to take as it is found, in the same order,
// and none kept in what it returns: a share of years holds many.
FoundRecords WalkRecords(const std::vector<std::string>& paths, const std::function<void(FoundFile&&)>& take);

struct RecordBytes {
  std::string bytes;
  std::string error;  // why the file was not read; empty when it was
};

// At most limit bytes of a regular file; a larger one is not read.
RecordBytes ReadRecordFile(const FoundFile& file, std::size_t limit);
