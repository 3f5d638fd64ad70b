#include "picture_decoding.h"

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <utility>

#include "platform/pictures/picture_probe.h"
#include "platform/runtime/descriptor.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/process_runner.h"

namespace {

// Far above what the loader's own budgets let a picture take.
constexpr auto kProbeTime = std::chrono::seconds(20);

// Next to the checker in a build, in the package's folder for helpers once
// installed.
std::string ProbePath() {
  return platform::HelperProgramPath("kvarel-picture-probe", KVAREL_PICTURE_PROBE_FROM_BIN);
}

PictureVerdict NotShown(std::string why) { return {PictureVerdict::kNotShown, std::move(why)}; }

PictureVerdict Probe(platform::ProcessOptions options) {
  const std::string probe = ProbePath();
  // A build without the window has no decoders: only presence is checked.
  if (::access(probe.c_str(), X_OK) != 0) return {};
  options.program = probe;
  options.output = platform::Stream::Captured;
  options.outputBytes = 64 * 1024;
  options.errors = platform::Stream::Nothing;
  options.time = kProbeTime;
  const platform::ProcessResult said = platform::RunProcess(options);
  switch (said.outcome) {
    case platform::ProcessResult::NotStarted:
      return NotShown("рисунок не проверить: не запустить " + probe);
    case platform::ProcessResult::Lost:
      return NotShown("рисунок не проверить: kvarel-picture-probe потерян");
    case platform::ProcessResult::TimedOut:
      return NotShown("рисунок читается дольше " + std::to_string(kProbeTime.count()) + " с");
    case platform::ProcessResult::Ended:
      if (said.exitCode == kProbeShown) return {};
      if (said.exitCode == kProbeOutside) return {PictureVerdict::kOutside, {}};
      if (said.exitCode == kProbeNotShown && !said.output.empty()) return NotShown(said.output);
      break;
    case platform::ProcessResult::TooMuchOutput:
      break;
  }
  return NotShown("рисунок не загружается (проверка прервана)");
}

}  // namespace

PictureVerdict ProbePicture(const std::string& folder, const std::string& picture) {
  platform::ProcessOptions options;
  options.arguments = {picture};
  // The program opens its pictures from its current folder, the test's.
  options.folder = folder.empty() ? "." : folder;
  return Probe(std::move(options));
}

PictureVerdict ProbePictureBytes(const std::string& picture, const std::string& bytes) {
  // In memory only: a sealed test's picture is written to no file.
  const platform::Descriptor memory(::memfd_create("kvarel-picture", MFD_CLOEXEC));
  if (memory.get() < 0 || !platform::WriteAll(memory.get(), bytes) || ::lseek(memory.get(), 0, SEEK_SET) != 0)
    return NotShown("рисунок не проверить: не хватило памяти");
  platform::ProcessOptions options;
  options.arguments = {"--stdin", picture};
  options.input = platform::Stream::File;
  options.inputFile = memory.get();
  return Probe(std::move(options));
}
