// The exam session's setting is outside input: whatever the settings file
// holds, reading TestFolder and entering the folder it names ends in a reason
// or in that folder, and only reads.
// Input: the settings file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/runtime/settings.h"
#include "test_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string file = "/tmp/kvarel-session-fuzz-" + std::to_string(getpid()) + ".ini";
  static const int removedAtExit = std::atexit([] { std::remove(file.c_str()); });
  (void)removedAtExit;
  static const std::string start = [] {
    char folder[4096];
    return std::string(getcwd(folder, sizeof folder) != nullptr ? folder : "/");
  }();
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
  EnterTestFolder(platform::ReadTextSetting(file, TestFolderKey));
  if (chdir(start.c_str()) != 0) std::abort();
  return 0;
}
