#pragma once
// The name of a record's file: start_station_surname_group_id.json.
#include <string>

#include "records/record.h"

namespace records {

// A part of a file name that every file system and Windows share takes: path
// separators, control characters, characters Windows refuses and a leading dot
// become "_", trailing dots and blanks go; Cyrillic and other letters stay.
std::string SafeFileNamePart(const std::string& utf8);

// start_station_surname_group_id.json, each part made safe; fileTime is the
// start as 2026-12-15_09-41-07.
std::string RecordFileName(const std::string& fileTime, const Record& record);

// The name the program gives the file of this record: its start, as the
// program takes the file's time from the same moment as "started"
// (2026-12-15T09:41:07+03:00 names 2026-12-15_09-41-07). A record and its
// file name make one attempt's: the program writes no record under another.
std::string OwnFileName(const Record& record);

}  // namespace records
