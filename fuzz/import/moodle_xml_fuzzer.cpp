// Any bytes as a Moodle XML bank: read, fitted to the test file and loaded back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "moodle_xml.h"
#include "import_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  import::SourceBank bank;
  try {
    bank = import::ReadMoodleXml(bytes);
  } catch (const import::ImportError&) {
    return 0;
  }
  FitAndLoad(bank);
  return 0;
}
