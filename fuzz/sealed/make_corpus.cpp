// sealed_corpus_maker FOLDER: writes the seeds of sealed_fuzzer, each sealed
// for the password "jw" at the cheapest costs.
#include <sodium.h>

#include <fstream>
#include <string>

#include "testdata/sealed.h"

using namespace test_;

namespace {

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = argv[1];
  const std::string test = "Intro\r\n.\r\n.\r\n.\r\n5\r\n.\r\n1\r\n.\r\nQ\r\n\\q.bmp\r\nA\r\n,1\r\nB\r\n.0\r\n";
  SealedContents none{test, {}};
  SealedContents two{test, {{"image\\q.bmp", "BM\x3a\0\0\0"}, {"image\\dog5.bmp", "BM"}}};
  // sealed_fuzzer gives up before opening a file whose costs exceed the minimum operations or 64
  // KiB of memory; seeds at these minimums get through to the opening.
  const auto ops = crypto_pwhash_OPSLIMIT_MIN;
  const auto mem = crypto_pwhash_MEMLIMIT_MIN;
  Write(folder + "/no_pictures.kvt", SealTest(none, {"jw"}, ops, mem));
  // The password the fuzzer tries is second in the list here, after a non-ASCII one, so the seed
  // covers a file sealed for more than one password.
  Write(folder + "/two_pictures_two_slots.kvt", SealTest(two, {"оц", "jw"}, ops, mem));
  Write(folder + "/empty_test.kvt", SealTest(SealedContents{}, {"jw"}, ops, mem));
  return 0;
}
