// Checking an operator password: a refused entry verifies every usable hash
// the check looks at, the worst case the operator waits for. Each check is
// set beside one verification by libsodium alone (the same Argon2id work for
// one entry); its "hashes" counter says how many of them the check may cost:
//   the default list    four entries, four hashes
//   the worst list      the first eight entries (as many as are checked) of
//                       which four carry heavier parameters and must be
//                       skipped unhashed, then four more that must not be
//                       looked at: still four hashes
// bench/passwords/run.sh holds each to 1.25 x hashes x one verification.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <string>
#include <vector>

#include "platform/runtime/operator_passwords.h"

namespace {

// Entries made with other parameters, sixteen times the memory and twice the
// passes: verifying one by mistake costs as much as thirty-two.
std::string HeavyHash(const char* password) {
  char hash[crypto_pwhash_STRBYTES];
  if (sodium_init() < 0 ||
      crypto_pwhash_str_alg(hash, password, std::char_traits<char>::length(password), 2 * platform::PasswordOpsLimit,
                            16 * platform::PasswordMemLimit, crypto_pwhash_ALG_ARGON2ID13) != 0)
    std::abort();
  return hash;
}

const std::vector<std::string>& WorstList() {
  static const std::vector<std::string> list = [] {
    const std::string heavy = HeavyHash("heavy");
    std::vector<std::string> hashes;
    for (const std::string& usable : platform::DefaultOperatorPasswords()) {
      hashes.push_back(heavy);
      hashes.push_back(usable);
    }
    for (const char* beyond : {"e9", "e10", "e11", "e12"}) hashes.push_back(platform::HashPassword(beyond));
    return hashes;
  }();
  return list;
}

void BM_VerifyOneAlone(benchmark::State& state) {
  const std::string& hash = platform::DefaultOperatorPasswords().front();
  for (auto _ : state) benchmark::DoNotOptimize(crypto_pwhash_str_verify(hash.c_str(), "wrong", 5));
  state.counters["hashes"] = 1;
}
BENCHMARK(BM_VerifyOneAlone)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_RefusedAgainstDefaultList(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(platform::PasswordAccepted("wrong", platform::DefaultOperatorPasswords()));
  state.counters["hashes"] = 4;
}
BENCHMARK(BM_RefusedAgainstDefaultList)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RefusedAgainstWorstList(benchmark::State& state) {
  const std::vector<std::string>& list = WorstList();
  for (auto _ : state) benchmark::DoNotOptimize(platform::PasswordAccepted("wrong", list));
  state.counters["hashes"] = 4;
}
BENCHMARK(BM_RefusedAgainstWorstList)->Unit(benchmark::kMillisecond)->Iterations(5);

// Reported: the last default entry accepted, and one hash made for a new entry.
void BM_LastDefaultAccepted(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(platform::PasswordAccepted("ОЦ", platform::DefaultOperatorPasswords()));
}
BENCHMARK(BM_LastDefaultAccepted)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HashOnePassword(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(platform::HashPassword("jw"));
}
BENCHMARK(BM_HashOnePassword)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  if (sodium_init() < 0) return 1;
  WorstList();  // made before anything is measured
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
