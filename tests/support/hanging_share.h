#pragma once
// A share that stops answering. The share is a named pipe, and the copier is a
// stand-in script that opens it for writing, as the real one opens files on a
// share: it waits in the kernel for a reader that only Release brings. Each
// copier writes its process id into a list before it waits.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_::testing {

class HangingShare {
 public:
  explicit HangingShare(const std::filesystem::path& folder)
      : share_(folder / "hanging-share"),
        copier_(folder / "hanging-copier"),
        started_(folder / "copiers-started"),
        released_(folder / "share-released") {
    std::filesystem::create_directories(folder);
    if (::mkfifo(share_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
    std::ofstream(copier_) << "#!/bin/sh\n"
                           << "echo $$ >> '" << started_.string() << "'\n"
                           << "[ -e '" << released_.string() << "' ] && exit 0\n"
                           << "exec 3> \"$2\"\n";
    std::filesystem::permissions(copier_, std::filesystem::perms::owner_all);
  }
  ~HangingShare() { Release(); }
  HangingShare(const HangingShare&) = delete;
  HangingShare& operator=(const HangingShare&) = delete;

  std::string Share() const { return share_.string(); }
  std::string Copier() const { return copier_.string(); }

  // The process ids of the copiers started so far, in order.
  std::vector<pid_t> Copiers() const {
    std::vector<pid_t> ids;
    std::ifstream in(started_);
    for (pid_t id; in >> id;) ids.push_back(id);
    return ids;
  }

  // Lets the waiting copier go, and every later one at once. The reader stays
  // open as long as the test program runs, so that no copier caught between
  // its look and its open is left waiting.
  void Release() {
    if (reader_ >= 0) return;
    std::ofstream(released_) << "";
    reader_ = ::open(share_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }

 private:
  std::filesystem::path share_, copier_, started_, released_;
  int reader_ = -1;
};

}  // namespace test_::testing
