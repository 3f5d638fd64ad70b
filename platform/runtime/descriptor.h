#pragma once
// An open file descriptor, closed when it goes, and the one loop that writes
// a whole buffer to one.
#include <unistd.h>

#include <string_view>
#include <utility>

namespace platform {

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~Descriptor() { reset(); }
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // Closes now; false (errno set) when the close fails, as it may on a full
  // disk or a share, where it reports what the writes could not.
  bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

// Writes all of bytes, going on after a signal; false (errno set) when a
// write fails, ENOSPC when the file takes no more.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace platform
