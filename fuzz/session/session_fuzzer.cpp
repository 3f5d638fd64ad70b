// The exam session's setting is outside input: whatever the settings file
// holds, reading TestFolder and entering the folder it names ends in a reason
// or in that folder, and only reads.
// Input: the settings file's text. The session reads it only from a file that
// no one but root can change, which a fuzzer cannot make; what it then does
// with the text is the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/runtime/settings.h"
#include "test_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string start = [] {
    char folder[4096];
    return std::string(getcwd(folder, sizeof folder) != nullptr ? folder : "/");
  }();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  EnterTestFolder(platform::ParseTextSetting(text, platform::kTestFolderKey));
  if (chdir(start.c_str()) != 0) std::abort();
  return 0;
}
