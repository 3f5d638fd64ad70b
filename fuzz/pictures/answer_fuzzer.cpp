// The picture helper's answer as the window's process reads it: whatever a
// helper gone wrong writes is a picture of the box's size or nothing.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/pictures/helper_drawing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  for (const platform::PictureSize box : {platform::PictureSize{}, platform::PictureSize{16, 12}}) {
    const platform::HelperAnswer said = platform::ReadHelperAnswer(answer, box);
    if (!said.picture) continue;
    if (!said.refusal.empty()) std::abort();
    const platform::PictureSize expected = platform::DrawingSize({said.picture->width, said.picture->height}, box);
    if (said.picture->image.width() != expected.width || said.picture->image.height() != expected.height) std::abort();
  }
  return 0;
}
