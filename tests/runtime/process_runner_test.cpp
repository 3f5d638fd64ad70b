// The one runner every started program goes through: what the started program
// gets of this process as each caller asks, how its end is told, and that a
// deadline or too much output ends it.
#include "platform/runtime/process_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::ProcessOptions;
using platform::ProcessResult;

// The starting point of each case: standard output is captured for comparison, and five seconds
// bound a script that hangs. Whatever is not set here keeps the default of ProcessOptions, which
// some cases rely on.
ProcessOptions Shell(const std::string& script) {
  ProcessOptions options;
  options.program = "/bin/sh";
  options.arguments = {"-c", script};
  options.output = platform::Stream::Captured;
  options.time = 5s;
  return options;
}

struct Case {
  const char* name;
  // Runs after Shell has filled the options, so it can override any of them, the program included.
  std::function<void(ProcessOptions&)> change;
  std::string script;
  ProcessResult::Outcome outcome;
  // -1 wherever the program did not exit by itself: ended by a signal, stopped by the runner or
  // not started.
  int exitCode;
  std::string output;
};

// The three expectations do not stop each other, so one failing case shows its outcome, code and
// output together, under its name.
void Check(const Case& c) {
  SCOPED_TRACE(c.name);
  ProcessOptions options = Shell(c.script);
  c.change(options);
  const ProcessResult result = platform::RunProcess(options);
  EXPECT_EQ(result.outcome, c.outcome);
  EXPECT_EQ(result.exitCode, c.exitCode);
  EXPECT_EQ(result.output, c.output);
}

const auto kAsIs = [](ProcessOptions&) {};

TEST(ProcessRunner, TellsHowTheProgramEnded) {
  // Death by a signal still counts as Ended; only the code tells it apart. A passed deadline keeps
  // what was written so far, but too much output gives none: "12345" and its line break are 6
  // bytes against a limit of 4. With exec, sleep takes over the shell's own process, so no child
  // is left behind holding the output. Closing the output early must not be taken for the end of
  // the program.
  const Case cases[] = {
      {"it exits with 0", kAsIs, "echo done", ProcessResult::Ended, 0, "done\n"},
      {"it exits with a code of its own", kAsIs, "echo partial; exit 3", ProcessResult::Ended, 3,
       "partial\n"},
      {"a signal ends it", kAsIs, "kill -TERM $$", ProcessResult::Ended, -1, ""},
      {"its deadline passes",
       [](ProcessOptions& o) { o.time = 200ms; },
       "echo partial; exec sleep 30", ProcessResult::TimedOut, -1, "partial\n"},
      {"it closes its output and outlives its deadline",
       [](ProcessOptions& o) { o.time = 200ms; },
       "exec >&-; exec sleep 30", ProcessResult::TimedOut, -1, ""},
      {"it writes more than it may",
       [](ProcessOptions& o) { o.outputBytes = 4; },
       "echo 12345; exec sleep 30", ProcessResult::TooMuchOutput, -1, ""},
      {"it is waited for as long as it runs without a deadline",
       [](ProcessOptions& o) { o.time.reset(); },
       "sleep 0.3; echo late", ProcessResult::Ended, 0, "late\n"},
      {"the program is missing",
       [](ProcessOptions& o) { o.program = "/nonexistent/program"; },
       "", ProcessResult::NotStarted, -1, ""},
      {"its folder is missing",
       [](ProcessOptions& o) { o.folder = "/nonexistent/folder"; },
       "", ProcessResult::NotStarted, -1, ""},
  };
  for (const Case& c : cases) Check(c);
}

TEST(ProcessRunner, GivesTheProgramWhatTheCallerAsksFor) {
  ::setenv("KVAREL_RUNNER_KEPT", "kept", 1);
  ::setenv("KVAREL_RUNNER_DROPPED", "dropped", 1);
  // Taken before the cases run, as the value a program without a group of its own must report.
  const std::string group = std::to_string(::getpgrp());
  const std::string here = fs::current_path().string();
  // The scripts look at themselves through /proc/$$, where $$ stays the shell's own number even
  // inside $( ). Fields 5 and 6 of stat are the process group and the session; a leader has its
  // own number there. Cutting at blanks works because the name field, (sh), has none. When only
  // one name is kept, PATH is gone as well, but echo is built into the shell. The dropped variable
  // expands to nothing, which leaves "kept" alone on the line.
  const Case cases[] = {
      {"a program found in PATH",
       [](ProcessOptions& o) {
         o.program = "sh";
         o.searchPath = true;
       },
       "echo found", ProcessResult::Ended, 0, "found\n"},
      {"a name found nowhere in PATH",
       [](ProcessOptions& o) {
         o.program = "kvarel-no-such-program";
         o.searchPath = true;
       },
       "", ProcessResult::NotStarted, -1, ""},
      {"its own folder", [](ProcessOptions& o) { o.folder = "/usr"; }, "pwd", ProcessResult::Ended,
       0, "/usr\n"},
      {"this folder when none is given", kAsIs, "pwd", ProcessResult::Ended, 0, here + "\n"},
      {"this environment whole", kAsIs, "echo $KVAREL_RUNNER_KEPT $KVAREL_RUNNER_DROPPED",
       ProcessResult::Ended, 0, "kept dropped\n"},
      {"only the names kept",
       [](ProcessOptions& o) { o.environment = std::vector<std::string>{"KVAREL_RUNNER_KEPT"}; },
       "echo $KVAREL_RUNNER_KEPT $KVAREL_RUNNER_DROPPED", ProcessResult::Ended, 0, "kept\n"},
      {"standard input and error on /dev/null",
       [](ProcessOptions& o) { o.input = o.errors = platform::Stream::Nothing; },
       "readlink /proc/$$/fd/0 /proc/$$/fd/2", ProcessResult::Ended, 0, "/dev/null\n/dev/null\n"},
      {"this process's group", kAsIs, "cut -d' ' -f5 /proc/$$/stat", ProcessResult::Ended, 0,
       group + "\n"},
      {"a group of its own",
       [](ProcessOptions& o) { o.grouping = platform::Grouping::OwnGroup; },
       "[ \"$(cut -d' ' -f5 /proc/$$/stat)\" = $$ ] && echo leader", ProcessResult::Ended, 0,
       "leader\n"},
      {"a session of its own",
       [](ProcessOptions& o) { o.grouping = platform::Grouping::OwnSession; },
       "[ \"$(cut -d' ' -f6 /proc/$$/stat)\" = $$ ] && echo leader", ProcessResult::Ended, 0,
       "leader\n"},
      {"no limits unless confined", kAsIs, "ulimit -n; grep NoNewPrivs /proc/$$/status",
       ProcessResult::Ended, 0, std::to_string(::sysconf(_SC_OPEN_MAX)) + "\nNoNewPrivs:\t0\n"},
  };
  // The variables must stay set until the last case has run, and are removed afterwards so that
  // later tests in this process do not see them.
  for (const Case& c : cases) Check(c);
  ::unsetenv("KVAREL_RUNNER_KEPT");
  ::unsetenv("KVAREL_RUNNER_DROPPED");
}

// Whatever this process has open or ignores, the program starts as a fresh
// one would: nothing open but its standard files, no signal ignored or held.
// The shell holds every signal, and the ends of its pipes, while it forks a
// command: its files are looked at by its own built-ins, and its signals by the
// command that it becomes.
TEST(ProcessRunner, TheProgramStartsFreshWhateverTheCallerHolds) {
  const int inherited = ::open("/dev/null", O_RDONLY);  // deliberately without O_CLOEXEC
  ASSERT_GE(inherited, 3);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before[2] {};
  ::sigaction(SIGINT, &ignore, &before[0]);
  ::sigaction(SIGPIPE, &ignore, &before[1]);
  sigset_t held, previous;
  ::sigemptyset(&held);
  ::sigaddset(&held, SIGTERM);
  ::pthread_sigmask(SIG_BLOCK, &held, &previous);
  // Each seen by the started program itself, in a process that starts none: a
  // shell holds every signal while it waits for a program it started, and a
  // pipe's ends while it starts a pipeline.
  const auto run = [](const char* program, std::vector<std::string> arguments) {
    return [=](ProcessOptions& o) {
      o.program = program;
      o.arguments = arguments;
    };
  };
  const Case cases[] = {
      {"only its standard files", run(KVAREL_OPEN_DESCRIPTORS, {}), "", ProcessResult::Ended, 0,
       "0 1 2\n"},
      {"no signal ignored", run("/bin/grep", {"SigIgn", "/proc/self/status"}), "",
       ProcessResult::Ended, 0, "SigIgn:\t0000000000000000\n"},
      {"no signal held", run("/bin/grep", {"SigBlk", "/proc/self/status"}), "",
       ProcessResult::Ended, 0, "SigBlk:\t0000000000000000\n"},
  };
  for (const Case& c : cases) Check(c);
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  ::sigaction(SIGINT, &before[0], nullptr);
  ::sigaction(SIGPIPE, &before[1], nullptr);
  ::close(inherited);
}

}  // namespace
