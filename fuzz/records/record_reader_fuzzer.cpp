// The records module's reader on hostile bytes: whatever it accepts names the
// record format, written again reads back the same, and can be weighed for
// contradictions.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "records/doubts.h"
#include "records/record_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<records::Record> read = records::ReadRecord(bytes, error);
  if (!read) return 0;
  if (!records::NamesRecordFormat(bytes)) __builtin_trap();
  const std::string written = records::RecordJson(*read);
  const std::optional<records::Record> again = records::ReadRecord(written, error);
  if (!again || !(*again == *read) || records::RecordJson(*again) != written) __builtin_trap();
  records::Contradictions(*again);
  return 0;
}
