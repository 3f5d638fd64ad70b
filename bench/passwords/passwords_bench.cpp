// Checking an operator password: a refused entry verifies every usable hash
// the check looks at, the worst case the operator waits for. Each check is set
// beside as many verifications by libsodium alone as it may make (the same
// Argon2id work, entry by entry), in turn, in processor time (what other
// programs on the machine take is not ours):
//   the default list    four entries, four hashes
//   the worst list      the first eight entries (as many as are checked), of
//                       which four carry heavier parameters and must be
//                       skipped unhashed, then four more that must not be
//                       looked at: still four hashes
// Target: each check, as the median of the pairs' ratios, at most 1.25 x its
// verifications alone. The wait in ms is only reported: it is the machine's
// speed, and the parameters are what keep it well under half a second.
// Exits 1 when a target is missed.
#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/runtime/operator_passwords.h"

namespace {

constexpr int kPairs = 41;
constexpr double kMaxOverAlone = 1.25;

// Entries made with other parameters, sixteen times the memory and twice the
// passes: verifying one by mistake costs as much as thirty-two.
std::string HeavyHash(const char* password) {
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(hash, password, std::char_traits<char>::length(password), 2 * platform::kPasswordOpsLimit,
                            16 * platform::kPasswordMemLimit, crypto_pwhash_ALG_ARGON2ID13) != 0)
    std::abort();
  return hash;
}

std::vector<std::string> WorstList() {
  const std::string heavy = HeavyHash("heavy");
  std::vector<std::string> hashes;
  for (const std::string& usable : platform::DefaultOperatorPasswords()) {
    hashes.push_back(heavy);
    hashes.push_back(usable);
  }
  for (const char* beyond : {"e9", "e10", "e11", "e12"}) hashes.push_back(platform::HashPassword(beyond));
  return hashes;
}

double ProcessorMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

double WallMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Check {
  const char* what;
  const std::vector<std::string>* list;
  int hashes;  // usable entries among those checked
  std::vector<double> ms, alone, ratios, wall;
};

// The same number of verifications the check may make, by libsodium alone.
void VerifyAlone(const std::vector<std::string>& hashes, int count) {
  for (int i = 0; i < count; ++i) {
    const std::string& hash = hashes[static_cast<std::size_t>(i) % hashes.size()];
    if (crypto_pwhash_str_verify(hash.c_str(), "wrong", 5) == 0) std::abort();
  }
}

}  // namespace

int main() {
  if (sodium_init() < 0) return 2;
  const std::vector<std::string> worst = WorstList();
  const std::vector<std::string>& defaults = platform::DefaultOperatorPasswords();
  std::vector<Check> checks{{"refused against the default list", &defaults, 4, {}, {}, {}, {}},
                            {"refused against the worst list", &worst, 4, {}, {}, {}, {}}};
  // Many short pairs, each check beside its verifications alone, which goes
  // first changing each time: a single hash's cost wanders with the machine's
  // page handling (fourfold on a shared virtual one), a median of pairs does not.
  for (int pair = 0; pair < kPairs; ++pair) {
    for (Check& check : checks) {
      double oursMs = 0, aloneMs = 0;
      for (const bool oursNow : {pair % 2 == 0, pair % 2 != 0}) {
        const double start = ProcessorMilliseconds();
        const double wallStart = WallMilliseconds();
        if (!oursNow) {
          VerifyAlone(defaults, check.hashes);
          aloneMs = ProcessorMilliseconds() - start;
          continue;
        }
        if (platform::PasswordAccepted("wrong", *check.list)) std::abort();
        oursMs = ProcessorMilliseconds() - start;
        check.wall.push_back(WallMilliseconds() - wallStart);
      }
      check.ms.push_back(oursMs);
      check.alone.push_back(aloneMs);
      check.ratios.push_back(oursMs / aloneMs);
    }
  }

  bool met = true;
  std::printf("operator password checks, processor time, median of %d pairs\n", kPairs);
  for (const Check& check : checks) {
    const double ratio = Median(check.ratios);
    const bool ok = ratio <= kMaxOverAlone;
    std::printf("%s: %.1f ms, %d verifications alone %.1f ms, ratio %.2f (target <= %.2f)  %s\n", check.what,
                Median(check.ms), check.hashes, Median(check.alone), ratio, kMaxOverAlone, ok ? "ok" : "MISSED");
    met = met && ok;
  }
  std::printf("the operator waits %.0f ms for a refusal against the default list (reported)\n",
              Median(checks.front().wall));
  const double start = WallMilliseconds();
  const bool last = platform::PasswordAccepted("ОЦ", defaults);
  std::printf("last default entry accepted: %s after %.0f ms (reported)\n", last ? "yes" : "NO",
              WallMilliseconds() - start);
  return met && last ? 0 : 1;
}
