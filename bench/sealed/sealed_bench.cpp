// Opening a sealed test with the operator's password: one Argon2id derivation
// with the program's costs, then the slots and the contents decrypted. Each
// opening is set beside libsodium's own crypto_pwhash with the same
// parameters, in turn, in processor time (what other programs on the machine
// take is not ours):
//   one slot       the password opens the only slot
//   the last slot  eight slots, the password opens the last: seven slots
//                  tried in vain first
// The contents are the size of the demo test with its pictures (600 KB).
// Target: each opening, as the median of the pairs' ratios, at most 1.25 x
// the derivation alone. The wait in ms is only reported: it is the machine's
// speed, and the costs are what keep it well under a second.
// Exits 1 when a target is missed.
#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "testdata/sealed.h"

namespace {

constexpr int kPairs = 15;
constexpr double kMaxOverAlone = 1.25;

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

test_::SealedContents DemoSized() {
  test_::SealedContents contents;
  contents.test.assign(1200, 'x');
  for (int i = 0; i < 10; ++i) contents.pictures.push_back({"image\\fig" + std::to_string(i) + ".bmp", std::string(60000, 'p')});
  return contents;
}

void DeriveAlone() {
  std::array<unsigned char, 32> key{};
  std::array<unsigned char, crypto_pwhash_SALTBYTES> salt{};
  if (crypto_pwhash(key.data(), key.size(), "jw", 2, salt.data(), test_::kSealOpsLimit, test_::kSealMemLimit,
                    crypto_pwhash_ALG_ARGON2ID13) != 0)
    std::abort();
}

struct Opening {
  const char* what;
  std::string file;
  std::vector<double> ms, alone, ratios, wall;
};

}  // namespace

int main() {
  if (sodium_init() < 0) return 2;
  const test_::SealedContents contents = DemoSized();
  std::vector<std::string> eight;
  for (int i = 1; i < test_::kMaxSealSlots; ++i) eight.push_back("other" + std::to_string(i));
  eight.push_back("jw");
  std::vector<Opening> openings{{"one slot", test_::SealTest(contents, {"jw"}), {}, {}, {}, {}},
                                {"the last of eight slots", test_::SealTest(contents, eight), {}, {}, {}, {}}};
  for (int pair = 0; pair < kPairs; ++pair) {
    for (Opening& opening : openings) {
      double oursMs = 0, aloneMs = 0;
      for (const bool oursNow : {pair % 2 == 0, pair % 2 != 0}) {
        const double start = ProcessorMilliseconds();
        const double wallStart = WallMilliseconds();
        if (!oursNow) {
          DeriveAlone();
          aloneMs = ProcessorMilliseconds() - start;
          continue;
        }
        if (test_::OpenSealedTest(opening.file, "jw").test != contents.test) std::abort();
        oursMs = ProcessorMilliseconds() - start;
        opening.wall.push_back(WallMilliseconds() - wallStart);
      }
      opening.ms.push_back(oursMs);
      opening.alone.push_back(aloneMs);
      opening.ratios.push_back(oursMs / aloneMs);
    }
  }

  bool met = true;
  std::printf("sealed test opened, Argon2id t=%llu m=%zu MiB, processor time, median of %d pairs\n",
              test_::kSealOpsLimit, test_::kSealMemLimit >> 20, kPairs);
  for (const Opening& opening : openings) {
    const double ratio = Median(opening.ratios);
    const bool ok = ratio <= kMaxOverAlone;
    std::printf("%s: %.1f ms, crypto_pwhash alone %.1f ms, ratio %.2f (target <= %.2f)  %s\n", opening.what,
                Median(opening.ms), Median(opening.alone), ratio, kMaxOverAlone, ok ? "ok" : "MISSED");
    met = met && ok;
  }
  std::printf("the operator waits %.0f ms for the test to open (reported)\n", Median(openings.back().wall));
  return met ? 0 : 1;
}
