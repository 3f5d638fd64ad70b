// What the share's copier reads from the spool, on hostile bytes: a file's
// name and its contents.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/copier/spool_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  IsRecordFileName(bytes);
  IsRecordJson(bytes);
  return 0;
}
