// What keeping the record adds to a press: the record of a run of 50 questions
// built from the run values and handed to the spool's writer, wall time. The
// budget is 5 ms (median). The durable write itself, on this machine's disk (the
// folder given, not a RAM disk), is measured beside it: that is what the press
// would cost if it waited for the disk.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/durable_file.h"
#include "platform/runtime/spool_writer.h"
#include "run/record_keeping.h"
#include "run/state.h"
#include "testdata/bank.h"

namespace {

std::string Folder;

void FillRun() {
  static const std::string question = std::string(200, '\xe0') + "\r";
  static const std::string answer = std::string(120, '\xe1') + "\r";
  test_::TimeLimit = 45;
  for (int q = 1; q <= test_::MaxQuestions; ++q) {
    test_::Questions[q].Text = question;
    for (int a = 1; a <= 4; ++a) {
      test_::Questions[q].Answers[a] = answer;
      test_::Questions[q].Scores[a] = a == 1;
    }
    test_::Questions[q].AnswerCount = 4;
    test_::Order[q] = q;
  }
  test_::LoadedCount = test_::AskCount = test_::MaxQuestions;
  test_::Surname = "Петров";
  test_::Group = "7А";
  test_::Pos = 1;
}

void BM_RecordAfterAnswer(benchmark::State& state) {
  const std::string settings = Folder + "/Kvarel.ini";
  std::ofstream(settings) << "[General]\nResultsSpool=" << Folder << "/spool\n";
  test_::ReadResultsSettings(settings);
  FillRun();
  test_::Pos = 2;
  test_::KeepRecord(0);  // the Start press
  for (auto _ : state) {
    // Each press scores one more question, up to the last but one.
    if (test_::Pos < test_::AskCount) ++test_::Pos;
    test_::KeepRecord(1);
  }
}
BENCHMARK(BM_RecordAfterAnswer)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_DurableWrite(benchmark::State& state) {
  const std::string record(15000, 'x');
  for (auto _ : state) platform::WriteFileDurably(Folder + "/spool/durable.json", record);
}
BENCHMARK(BM_DurableWrite)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Folder = argc > 1 ? argv[1] : std::filesystem::current_path().string();
  std::filesystem::create_directories(Folder);
  benchmark::RunSpecifiedBenchmarks();
  platform::WaitForWrites(std::chrono::seconds(30));
  std::filesystem::remove_all(Folder + "/spool");
  return 0;
}
