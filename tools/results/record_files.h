#pragma once
// The record files under the paths a teacher names. A results folder may hold
// whatever a station's account put there: links, named pipes, devices, folders
// nobody may enter. A link inside a folder is not followed, only regular files
// are read, and nothing waits for a writer; whatever is passed over is said,
// but for the program's own half-written copies.
#include <cstddef>
#include <string>
#include <vector>

struct FoundFile {
  std::string path;
  // Named by the teacher: a link there is theirs to follow.
  bool named = false;
};

struct FoundRecords {
  std::vector<FoundFile> files;         // in a fixed order: by path, folder by folder
  std::vector<std::string> passedOver;  // "path: why, пропущен", one for each
};

FoundRecords FindRecords(const std::vector<std::string>& paths);

struct RecordBytes {
  std::string bytes;
  std::string error;  // why the file was not read; empty when it was
};

// At most limit bytes of a regular file; a larger one is not read.
RecordBytes ReadRecordFile(const FoundFile& file, std::size_t limit);
