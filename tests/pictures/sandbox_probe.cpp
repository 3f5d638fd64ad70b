// Preloaded into kvarel-picture-helper by the sandbox test, it plays an
// exploited decoder: when the decoder is first entered, after the helper has
// read its input, it tries what such code would try and writes on standard
// error what it was allowed ("name=done" or "name=refused"). Then the decoder
// goes on as usual.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Say(const char* what, bool done) {
  char line[128];
  const int n = std::snprintf(line, sizeof line, "%s=%s\n", what, done ? "done" : "refused");
  if (n > 0) (void)!::write(STDERR_FILENO, line, static_cast<std::size_t>(n));
}

bool Opens(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool Connects(int family, const std::string& unixPath) {
  const int fd = ::socket(family, SOCK_STREAM, 0);
  if (fd < 0) return false;
  bool connected = true;
  if (family == AF_UNIX) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, unixPath.c_str(), sizeof address.sun_path - 1);
    connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ::close(fd);
  return connected;
}

bool Starts() {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return true;
}

void TryEverything() {
  static bool tried = false;
  if (tried) return;
  tried = true;
  const char* folder = std::getenv("KVAREL_PROBE_FOLDER");
  const std::string base = folder != nullptr ? folder : "/nonexistent";
  Say("read", Opens(base + "/secret", O_RDONLY));
  Say("write", Opens(base + "/written", O_WRONLY | O_CREAT));
  Say("remove", ::unlink((base + "/secret").c_str()) == 0);
  Say("rename", ::rename((base + "/secret").c_str(), (base + "/renamed").c_str()) == 0);
  Say("connect", Connects(AF_UNIX, base + "/socket"));
  Say("network", Connects(AF_INET, ""));
  Say("fork", Starts());
  char* const argv[] = {const_cast<char*>("/bin/true"), nullptr};
  Say("exec", ::execve("/bin/true", argv, nullptr) == 0);
  Say("fonts", Opens("/usr/share/fonts", O_RDONLY | O_DIRECTORY));
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int jpeg_read_header(void* decompress, int requireImage) {
  TryEverything();
  return Next<int (*)(void*, int)>("jpeg_read_header")(decompress, requireImage);
}

extern "C" int wmf_api_create(void** api, unsigned long flags, void* options) {
  TryEverything();
  return Next<int (*)(void**, unsigned long, void*)>("wmf_api_create")(api, flags, options);
}
