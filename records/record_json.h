#pragma once
// A record as JSON, one file per attempt.
#include <optional>
#include <string>
#include <string_view>

#include "records/record.h"

namespace records {

// One key per line, in a fixed order.
std::string RecordJson(const Record& record);

// Reads a record; nothing, with the reason in error, when the bytes are no
// record of ours or are damaged. Keys it does not know are passed over, and
// those no reader relies on are taken only when they are of their kind. A
// record of the first format reads with nothing to continue from.
std::optional<Record> ReadRecord(std::string_view json, std::string& error);

// A JSON object in the record format or the one before it, however the rest
// of it reads.
bool NamesRecordFormat(std::string_view json);

}  // namespace records
