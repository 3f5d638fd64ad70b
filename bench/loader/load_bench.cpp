// Loading is linear in the file's size, and costs little more than a plain
// pass over the same bytes. Tests with a 20, 80 and 200 MB introduction and 50
// full questions, each load in a fresh process (the program loads its test
// once at start-up), two ways side by side:
//   loader  the file read as TextFile::TryOpen reads it, then LoadTest
//   plain   the file read into a string, its lines copied into one text
// The sizes are all far beyond a processor's cache, so each is measured in the
// same regime: with a small one in cache and a large one not, the per-byte
// cost differs by the memory, not by our code. 200 MB is beyond the 64 MB the
// program takes (kMaxTestFileSize), so the bytes come from ReadRegularFile, the
// reader under ReadTestFile, with a larger limit; the rest is the program's path.
// Rounds take the sizes and ways in turn; medians of the rounds, in processor
// time (the file is in the page cache, so reading it is copying).
// Targets: per byte, 200 MB at most 2 x the cost of 20 MB (linear); the loader
// at most 2 x the plain pass at each size. Exits 1 when one is missed.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime/dialogs.h"
#include "platform/runtime/regular_file.h"
#include "platform/runtime/textfile.h"
#include "testdata/bank.h"
#include "testdata/loader.h"

namespace {

constexpr int kRounds = 5;
constexpr std::size_t kMegabyte = 1'000'000;
constexpr double kMaxPerByteGrowth = 2.0;
constexpr double kMaxOverPlain = 2.0;

std::string TestFile(std::size_t introBytes) {
  std::string bytes;
  bytes.reserve(introBytes + 100'000);
  const std::string line = std::string(78, 'i') + "\r\n";
  while (bytes.size() < introBytes) bytes += line;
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

// The introduction's text as the loader keeps it: each line ended by a CR.
std::size_t IntroductionBytes(std::size_t introBytes) {
  const std::size_t lines = (introBytes + 79) / 80;
  return lines * 79;
}

// The program's way: the bytes as TryOpen reads them, then the loader.
bool LoadAsProgram(const std::string& path, std::size_t introBytes) {
  platform::DialogService silent;
  silent.message = [](const std::string&) {};
  platform::SetDialogService(silent);
  platform::FileContents contents = platform::ReadRegularFile(path, std::uint64_t{1} << 32);
  if (contents.outcome != platform::FileContents::Read) return false;
  platform::TextFile file(std::move(contents.bytes));
  test_::LoadTest(file);
  return test_::LoadedCount == 50 && test_::IntroText.size() == IntroductionBytes(introBytes);
}

// The least a loader of the format does with the introduction: read the file,
// find each line's CR and copy the line into one text.
bool LoadPlain(const std::string& path, std::size_t introBytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) return false;
  std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t used = 0;
  while (used < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + used, bytes.size() - used);
    if (n <= 0) break;
    used += static_cast<std::size_t>(n);
  }
  close(fd);
  std::string text;
  text.reserve(bytes.size());
  std::size_t pos = 0;
  while (pos < used && bytes[pos] != '.') {
    const void* cr = std::memchr(bytes.data() + pos, '\r', used - pos);
    const std::size_t end = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - bytes.data()) : used;
    text.append(bytes, pos, end - pos);
    text += '\r';
    pos = end + 2;
  }
  return used == bytes.size() && text.size() == IntroductionBytes(introBytes);
}

using Way = bool (*)(const std::string&, std::size_t);

// The child's processor time: other programs on a shared machine do not count.
double ProcessorMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// In the child: the milliseconds of one load, through a pipe.
[[noreturn]] void LoadOnce(Way way, const std::string& path, std::size_t introBytes, int pipe) {
  const double start = ProcessorMilliseconds();
  const bool loaded = way(path, introBytes);
  const double ms = ProcessorMilliseconds() - start;
  const bool written = write(pipe, &ms, sizeof ms) == sizeof ms;
  _exit(loaded && written ? 0 : 1);
}

// One load in a fresh process; negative when it failed.
double LoadMilliseconds(Way way, const std::string& path, std::size_t introBytes) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) LoadOnce(way, path, introBytes, fds[1]);
  close(fds[1]);
  double ms = -1;
  if (read(fds[0], &ms, sizeof ms) != sizeof ms) ms = -1;
  close(fds[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ms = -1;
  return ms;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  const auto dir = std::filesystem::temp_directory_path() / ("kvarel-load-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::vector<std::size_t> sizes{20 * kMegabyte, 80 * kMegabyte, 200 * kMegabyte};
  std::vector<std::string> paths;
  for (const std::size_t size : sizes) {
    paths.push_back((dir / (std::to_string(size / kMegabyte) + ".tst")).string());
    std::ofstream(paths.back(), std::ios::binary) << TestFile(size);
  }

  std::vector<std::vector<double>> loader(sizes.size()), plain(sizes.size());
  bool failed = false;
  for (int round = 0; round < kRounds && !failed; ++round) {
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      loader[i].push_back(LoadMilliseconds(LoadAsProgram, paths[i], sizes[i]));
      plain[i].push_back(LoadMilliseconds(LoadPlain, paths[i], sizes[i]));
      failed = failed || loader[i].back() < 0 || plain[i].back() < 0;
    }
  }
  std::filesystem::remove_all(dir);
  if (failed) {
    std::printf("load bench: a load failed\n");
    return 2;
  }

  std::printf("loading a test with an introduction of N MB and 50 questions, fresh process each, "
              "processor time, median of %d rounds\n", kRounds);
  std::printf("%8s %11s %8s %11s %13s\n", "N MB", "loader ms", "MB/s", "plain ms", "loader/plain");
  bool ok = true;
  double worstOverPlain = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const double ours = Median(loader[i]);
    const double base = Median(plain[i]);
    std::printf("%8zu %11.1f %8.0f %11.1f %13.2f\n", sizes[i] / kMegabyte, ours, sizes[i] / kMegabyte / ours * 1000,
                base, ours / base);
    worstOverPlain = std::max(worstOverPlain, ours / base);
  }
  const double perByte = (Median(loader.back()) / sizes.back()) / (Median(loader.front()) / sizes.front());
  const double perByteMiddle = (Median(loader[1]) / sizes[1]) / (Median(loader.front()) / sizes.front());
  std::printf("per byte, 80 MB against 20 MB: %.2f (reported)\n", perByteMiddle);
  std::printf("per byte, 200 MB against 20 MB: %.2f (target <= %.1f; linear: about 1)\n", perByte,
              kMaxPerByteGrowth);
  std::printf("loader against the plain pass, worst size: %.2f (target <= %.1f)\n", worstOverPlain, kMaxOverPlain);
  ok = perByte <= kMaxPerByteGrowth && worstOverPlain <= kMaxOverPlain;
  std::printf("%s\n", ok ? "load bench: targets met" : "load bench: TARGET MISSED");
  return ok ? 0 : 1;
}
