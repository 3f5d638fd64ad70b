// Loading is linear in the file's size: a test with a 5 MB introduction and 50
// full questions loads in under 50 ms, and ten times the introduction (near the
// largest test file the program reads) takes about ten times as long. Each load runs in a fresh process, as the program
// loads its test once at start-up. Prints both times and their ratio; exits 1
// when a target is missed.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/runtime/dialogs.h"
#include "platform/runtime/textfile.h"
#include "testdata/bank.h"
#include "testdata/loader.h"

namespace {

std::string TestFile(std::size_t introBytes) {
  std::string bytes;
  const std::string line(78, 'i');
  while (bytes.size() < introBytes) bytes += line + "\r\n";
  bytes += ".\r\nA\r\n4\r\nB\r\n3\r\nC\r\n2\r\nD\r\n1\r\n.\r\nT\r\n20\r\nC\r\n50\r\nQ\r\n";
  for (int q = 0; q < 50; ++q) {
    for (int l = 0; l < 4; ++l) bytes += std::string(70, 'q') + "\r\n";
    bytes += "\\picture" + std::to_string(q) + ".jpg\r\n";
    for (int a = 1; a <= 8; ++a) {
      for (int l = 0; l < 3; ++l) bytes += std::string(70, 'a') + "\r\n";
      bytes += (a < 8 ? ",0" : ".1") + std::string("\r\n");
    }
  }
  return bytes;
}

// In the child: read the file and load it, and report the milliseconds through a pipe.
[[noreturn]] void LoadOnce(const std::string& path, int pipe) {
  platform::DialogService silent;
  silent.message = [](const std::string&) {};
  platform::SetDialogService(silent);
  const auto start = std::chrono::steady_clock::now();
  platform::TextFile file = platform::TextFile::Open(path);
  test_::LoadTest(file);
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  const double ms = took.count();
  const bool written = write(pipe, &ms, sizeof ms) == sizeof ms && test_::LoadedCount == 50;
  _exit(written ? 0 : 1);
}

// Best of several fresh processes, in milliseconds.
double LoadMilliseconds(const std::string& path, int runs) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    int fds[2];
    if (pipe(fds) != 0) return 1e9;
    const pid_t child = fork();
    if (child == 0) LoadOnce(path, fds[1]);
    close(fds[1]);
    double ms = 1e9;
    if (read(fds[0], &ms, sizeof ms) != sizeof ms) ms = 1e9;
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ms = 1e9;
    best = std::min(best, ms);
  }
  return best;
}

}  // namespace

int main() {
  const auto dir = std::filesystem::temp_directory_path() / ("kvarel-load-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto small = (dir / "small.tst").string();
  const auto large = (dir / "large.tst").string();
  std::ofstream(small, std::ios::binary) << TestFile(5'000'000);
  std::ofstream(large, std::ios::binary) << TestFile(50'000'000);

  const double five = LoadMilliseconds(small, 7);
  const double fifty = LoadMilliseconds(large, 5);
  std::filesystem::remove_all(dir);
  const double ratio = fifty / five;
  std::printf("load 5 MB introduction + 50 questions:  %8.1f ms (target < 50 ms)\n", five);
  std::printf("load 50 MB introduction + 50 questions: %8.1f ms\n", fifty);
  std::printf("ratio 50 MB / 5 MB: %.2f (linear: about 10)\n", ratio);
  const bool ok = five < 50.0 && ratio > 5.0 && ratio < 15.0;
  std::printf("%s\n", ok ? "load bench: targets met" : "load bench: TARGET MISSED");
  return ok ? 0 : 1;
}
