#pragma once
// What the copier takes from the spool for a record of the program's own: a
// name as the program gives its records, a size no record of it reaches, and
// a JSON object in the program's record format. Whatever else lies in the
// spool was put there by someone else and stays there.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/share_protocol.h"

using platform::FolderRecord;
using platform::kMaxRecordFileBytes;

// start_station_surname_group_id.json, as the program names a record: a date
// and a time of day, three parts with no character a file name or a Windows
// share refuses, and the record's eight hex digits.
bool IsRecordFileName(std::string_view name);

// A JSON object whose "format" is the program's record format.
bool IsRecordJson(std::string_view bytes);

// The record under name in the open folder, read without following a link
// and without waiting for a writer: a link, a named pipe or a file too large
// is no record, whatever its name. ownOnly refuses a file of another account,
// as the spool must; the share holds every station's. Its time unchanged is
// counted against clock, the folder's own; unknown without it.
std::optional<FolderRecord> ReadFolderRecord(int folder, const std::string& name, bool ownOnly,
                                             std::optional<std::time_t> clock = std::nullopt);

// The names in the open folder that are named as records are.
std::vector<std::string> RecordNames(int folder);
