#pragma once
// A sealed test in the current folder: read at start-up, where no Test.tst
// stands, and opened into the bank by the operator's password.
#include <string_view>

#include "testdata/sealed.h"

namespace test_ {

// Reads Test.kvt of the current folder when there is one, and closes this
// process's memory to others before anything is decrypted into it. Nothing is
// shown: without a readable sealed file there is no test, as without Test.tst.
void FindSealedTest();

// A sealed test was found and no password has opened it yet.
bool SealedTestWaiting();

// Opens the waiting sealed test with the password and loads the bank from
// the test in it, as LoadTest loads a file (the count message included);
// TestSha256 names the test's own bytes. Throws ESealedTestLocked when the
// password opens no slot and ESealedTestDamaged for a file that was changed
// or cut, the test still waiting; EInOutError as LoadTest does, the test
// then counts as opened.
void OpenSealedTestWith(std::string_view password);

// The pictures of the opened sealed test; nullptr while none is open.
const SealedContents* OpenedSealedTest();

// Forgets the sealed test, for tests.
void ForgetSealedTest();

}  // namespace test_
