#include "platform/pictures/child_process.h"

#include <sys/mman.h>
#include <unistd.h>

#include "platform/runtime/descriptor.h"
#include "platform/runtime/process_runner.h"

namespace platform {
namespace {

// Its three standard files, and the fonts and libraries a metafile's text opens.
constexpr unsigned kMaxOpenFiles = 64;

// The input in a memory file, read from its start: the helper reads it at its
// own pace and nothing here waits on it.
Descriptor InputFile(std::string_view input) {
  Descriptor file(::memfd_create("kvarel-input", MFD_CLOEXEC));
  if (file.get() < 0 || !WriteAll(file.get(), input) || ::lseek(file.get(), 0, SEEK_SET) != 0)
    return Descriptor();
  return file;
}

}  // namespace

std::optional<std::string> RunHelperProgram(const std::string& program, const std::vector<std::string>& arguments,
                                            int input, const ChildLimits& limits) {
  ProcessOptions options;
  options.program = program;
  options.arguments = arguments;
  // Nothing of the display or the session bus.
  options.environment = std::vector<std::string>{"HOME", "LANG"};
  options.input = Stream::File;
  options.inputFile = input;
  options.output = Stream::Captured;
  options.outputBytes = limits.outputBytes;
  options.errors = Stream::Nothing;
  // A group of its own, so that whatever it starts goes with it.
  options.grouping = Grouping::OwnGroup;
  options.time = limits.time;
  options.confinement = Confinement{limits.memoryBytes, kMaxOpenFiles, limits.processorTime};
  ProcessResult result = RunProcess(options);
  if (!result.Succeeded()) return std::nullopt;
  return std::move(result.output);
}

std::optional<std::string> RunHelperProgram(const std::string& program, const std::vector<std::string>& arguments,
                                            std::string_view input, const ChildLimits& limits) {
  const Descriptor inputFile = InputFile(input);
  if (inputFile.get() < 0) return std::nullopt;
  return RunHelperProgram(program, arguments, inputFile.get(), limits);
}

}  // namespace platform
