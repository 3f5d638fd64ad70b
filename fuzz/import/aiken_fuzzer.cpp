// Any bytes as an Aiken bank: read, fitted to the test file and loaded back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "aiken.h"
#include "import_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = import::DecodeInput(bytes);
  import::LooksLikeAiken(text);
  const import::SourceBank bank = import::ReadAiken(text);
  FitAndLoad(bank);
  return 0;
}
