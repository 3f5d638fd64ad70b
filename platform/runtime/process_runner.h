#pragma once
// Every program the programs start is started here, afresh (fork and exec),
// and watched and ended here: the picture helper, the checker's probe, the
// session's screen settings and the share's copier. A started program gets
// nothing of this process open but the standard files it is given, and its
// signals as a fresh program has them.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Where one of its standard files comes from or goes.
enum class Stream {
  Inherited,  // this process's own
  Nothing,    // /dev/null
  Captured,   // standard output only: handed back
  File,       // standard input only: inputFile, read from where it stands
};

// Where the program and whatever it starts stand among this process's.
enum class Grouping {
  Inherited,   // in this process's group
  OwnGroup,    // a group of its own, killed whole at the deadline and once the program has ended
  OwnSession,  // a session of its own, left alone once the program has ended
};

// For a program that handles hostile input: its processor time as long as
// its deadline (or processorTime, when given), no core dump, no file written,
// no privileges gained, and killed when the thread that started it ends.
struct Confinement {
  std::size_t memoryBytes;  // address space; sanitizer builds go without
  unsigned openFiles;
  std::chrono::seconds processorTime{0};
};

struct ProcessOptions {
  std::string program;
  std::vector<std::string> arguments;
  bool searchPath = false;  // program is a name looked up in PATH, as a shell would
  std::string folder;       // where it starts; empty: here
  // Nothing: this process's environment whole. Otherwise only these of its
  // names, and the sanitizers' settings so that a sanitizer build reports.
  std::optional<std::vector<std::string>> environment;
  Stream input = Stream::Inherited;
  int inputFile = -1;
  Stream output = Stream::Inherited;
  std::size_t outputBytes = std::size_t{64} << 20;  // more Captured output ends the program
  Stream errors = Stream::Inherited;
  Grouping grouping = Grouping::Inherited;
  // Wall time from its start until it is killed; nothing: waited for as long as it runs.
  std::optional<std::chrono::milliseconds> time;
  std::optional<Confinement> confinement;
};

struct ProcessResult {
  enum Outcome {
    NotStarted,
    Ended,          // by itself, or by a signal it was not sent here
    TimedOut,       // killed at its deadline
    TooMuchOutput,  // killed past outputBytes
    Lost,           // its end or its output could not be read
  };
  Outcome outcome = NotStarted;
  int exitCode = -1;   // when Ended: its exit code, -1 when a signal ended it
  std::string output;  // Captured, as far as it was read
  bool Succeeded() const { return outcome == Ended && exitCode == 0; }
};

// Runs the program to its end or its deadline and reaps it.
ProcessResult RunProcess(const ProcessOptions& options);

}  // namespace platform
