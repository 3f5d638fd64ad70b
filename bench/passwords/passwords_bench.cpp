// Checking an operator password against the whole default list: a refused
// entry verifies all four hashes, the worst case the operator waits for. The
// budget for it is half a second.
#include <benchmark/benchmark.h>

#include "platform/runtime/operator_passwords.h"

namespace {

void BM_RefusedAgainstWholeList(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(platform::PasswordAccepted("wrong", platform::DefaultOperatorPasswords()));
}
BENCHMARK(BM_RefusedAgainstWholeList)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LastDefaultAccepted(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(platform::PasswordAccepted("ОЦ", platform::DefaultOperatorPasswords()));
}
BENCHMARK(BM_LastDefaultAccepted)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_HashOnePassword(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(platform::HashPassword("jw"));
}
BENCHMARK(BM_HashOnePassword)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
