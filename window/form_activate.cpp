#include <optional>

#include "platform/runtime/digest.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/textfile.h"
#include "testdata/bank.h"
#include "testdata/loader.h"
#include "testdata/options.h"
#include "testdata/sealed_load.h"
#include "window/form1.h"

namespace test_ {

// Without a test file there is nothing to load and nothing to say; a file that
// opens but fails to read goes to the error box, as every error of the load does.
// A sealed test in its place waits for the operator's password.
void TForm1::FormActivate(platform::Control*) {
  std::optional<platform::TextFile> F = platform::TextFile::TryOpen(platform::ResolvePath(kTestFileName));
  if (!F) {
    FindSealedTest();
    return;
  }
  // Read before the test: options that fail leave the bank empty, as a broken test does.
  LoadedOptions = ReadTestOptionsFile(platform::ResolvePath(kTestOptionsFileName));
  TestSha256 = platform::Sha256Hex(F->Bytes());
  LoadTest(*F, nullptr, LoadedOptions ? &*LoadedOptions : nullptr);
}

}  // namespace test_
