// Any bytes as a bank's picture: refused with a reason, or made one the
// program shows: kept as it is, or a bitmap as long as its header says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pictures.h"

namespace {

std::uint32_t LittleEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const import::SourcePicture picture{"p", std::string(reinterpret_cast<const char*>(data), size)};
  const import::PreparedPicture prepared = import::PreparePicture(picture, "q1");
  if (!prepared.problem.empty()) {
    if (!prepared.fileName.empty() || !prepared.bytes.empty()) std::abort();
    return 0;
  }
  // JPEG and BMP kept as they are; any other picture a bitmap as long as its header says.
  const bool kept = prepared.bytes == picture.bytes;
  if (kept ? prepared.fileName != "q1.jpg" && prepared.fileName != "q1.bmp"
           : prepared.fileName != "q1.bmp" || prepared.bytes.size() < 54 || prepared.bytes.substr(0, 2) != "BM" ||
                 LittleEndian(prepared.bytes, 2) != prepared.bytes.size())
    std::abort();
  return 0;
}
