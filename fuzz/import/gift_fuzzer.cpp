// Any bytes as a GIFT bank: read, fitted to the test file and loaded back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gift.h"
#include "import_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const import::SourceBank bank = import::ReadGift(import::DecodeInput(bytes));
  FitAndLoad(bank);
  return 0;
}
