/*
 * Keeps the process's one sealed test between start-up and the operator's password. FindSealedTest
 * stores the encrypted bytes, OpenSealedTestWith decrypts them and fills the bank, and
 * OpenedSealedTest then gives access to the pictures.
 */
#include "testdata/sealed_load.h"

#include <sodium.h>

#include <optional>
#include <string>

#include "platform/runtime/digest.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/process_guard.h"
#include "platform/runtime/regular_file.h"
#include "platform/runtime/textfile.h"
#include "testdata/bank.h"
#include "testdata/loader.h"
#include "testdata/options.h"

namespace test_ {
namespace {

std::string SealedFile;  // as read: nothing in it is in the clear
bool Waiting = false;
std::optional<SealedContents> Opened;

}  // namespace

void FindSealedTest() {
  platform::FileContents file =
      platform::ReadRegularFile(platform::ResolvePath(kSealedTestFileName), kMaxSealedFileBytes);
  if (file.outcome != platform::FileContents::Read) return;
  platform::KeepMemoryPrivate();
  SealedFile = std::move(file.bytes);
  Waiting = true;
}

bool SealedTestWaiting() { return Waiting; }

void OpenSealedTestWith(std::string_view password) {
  // Has to come before Waiting is cleared: when it throws, nothing has changed and another
  // password can be tried.
  SealedContents contents = OpenSealedTest(SealedFile, password);
  Waiting = false;
  // Hashed first, because the next line moves the bytes away; Opened is afterwards of use for its
  // pictures, not its test.
  TestSha256 = platform::Sha256Hex(contents.test);
  platform::TextFile F(std::move(contents.test));
  Opened = std::move(contents);
  // The options stay beside the sealed file in the clear: they hold no key.
  LoadedOptions = ReadTestOptionsFile(platform::ResolvePath(kTestOptionsFileName));
  LoadTest(F, nullptr, LoadedOptions ? &*LoadedOptions : nullptr);
}

const SealedContents* OpenedSealedTest() { return Opened ? &*Opened : nullptr; }

void ForgetSealedTest() {
  SealedFile.clear();
  Waiting = false;
  Opened.reset();
}

}  // namespace test_
