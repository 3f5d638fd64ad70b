#pragma once
// A folder that only root can change, for the settings files the programs
// believe: not in the temporary folder, which lets everyone write. Only root
// can make one; tests that need it are skipped for anyone else, and CI runs
// them as root.
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/runtime/regular_file.h"

namespace testfiles {

inline bool MayMakeRootOnlyFiles() { return geteuid() == 0; }
inline constexpr const char* kNeedsRoot = "only root can make a file that only root can change";

class RootOnlyFolder {
 public:
  RootOnlyFolder() : path_(Fresh()) {}
  ~RootOnlyFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  RootOnlyFolder(const RootOnlyFolder&) = delete;
  RootOnlyFolder& operator=(const RootOnlyFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  static std::filesystem::path Fresh() {
    static int made = 0;
    // Under /run, which only root may change, wherever the build tree lies: a
    // clone under /tmp would make every such test fail for the wrong reason.
    const std::filesystem::path path =
        std::filesystem::path("/run") / ("kvarel-root-only-" + std::to_string(getpid()) + "-" + std::to_string(++made));
    std::filesystem::remove_all(path);
    std::filesystem::create_directory(path);
    std::filesystem::permissions(path, std::filesystem::perms(0755));
    const platform::FileContents walk = platform::ReadRootOnlyFile(path.string(), 1);
    if (walk.outcome != platform::FileContents::NotRegular)
      throw std::runtime_error(path.string() + ": " + platform::WhyNotRead(walk, 1));
    return path;
  }

  std::filesystem::path path_;
};

}  // namespace testfiles
